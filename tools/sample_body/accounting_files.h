// The three files of the body's accounting program that the generator reads, built
// from a sample population:
//   ".220" organs and units: one row per department of RVQ006 (CDSECRETA, CDSETOR,
//          DESCRICAO, CDORGAO, CDUNIDADE), codes as organCodeOf/unitCodeOf give them;
//   ".240" item classes: CDSECRETA, CDSETOR, CDVINCULO, CDITEMREMU, CLASSIITEM for the
//          departments of secretariats 001 to 003, the bonds 01, 02 and 11 and the
//          items of accountingClassRules();
//   ".100" agents: ID, COMPENVIO (month + year), cdorgao, cdunidade, cdcpfagen,
//          frmingress, tipovincul, nuexpenome, NOMEAGENTE. Every agent of trait
//          Manager is listed under organ 02, unit 01 with a blank frmingress; the
//          showcase manager also has a duplicate of that record, a record with its
//          full key under its own organ and unit (already filed), one under organ 03,
//          unit 02, and one of the month before; one more record carries a CPF that
//          no agent has.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "accounting_files/cds.h"
#include "sample_body/population.h"

namespace sample {

struct AccountingFiles {
  cds::Dataset agents100{"agents (.100)"};
  cds::Dataset organs220{"organs and units (.220)"};
  cds::Dataset classes240{"item classes (.240)"};
};

AccountingFiles accountingFiles(const Population& population);

// The CPF of the ".100" record that matches no agent.
std::string unknownManagerCpf(const Population& population);

// Writes one file in the accounting program's binary form, atomically. Throws
// cds::FileError (naming the file and the system's reason).
void writeAccountingFile(const std::filesystem::path& path, const cds::Dataset& dataset);

// Writes folder/key.100, key.220 and key.240 and returns their paths in that order.
std::vector<std::filesystem::path> writeAccountingFiles(const std::filesystem::path& folder, const std::string& key,
                                                        const AccountingFiles& files);

}  // namespace sample
