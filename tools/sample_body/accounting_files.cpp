/*
 * Builds the three accounting datasets from a population and writes them to disk. accountingFiles
 * fills the agents dataset from the population's Manager agents. It fills the organs and
 * item-class datasets from the department and class rule tables. The competence strings come from
 * the options' month tag and year. writeAccountingFiles then writes each dataset to folder/key
 * with the extensions .100, .220 and .240. unknownManagerCpf is public so callers can learn which
 * ".100" record matches no agent.
 */
#include "sample_body/accounting_files.h"

#include <set>

#include "text/text.h"

namespace sample {

namespace {

// Pads to two digits: 7 gives "07", 12 gives "12".
std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

cds::Value cell(std::string s) { return cds::Value::text(std::move(s)); }

// Returns the text held in the column. A missing column, or one holding another kind of value
// (index 1 is the string alternative), gives a shared empty string instead. The reference points
// into the row, so it lives only as long as the row.
const std::string& textCell(const Row& row, std::string_view column) {
  static const std::string kEmpty;
  const Value* v = row.find(column);
  return v && v->index() == 1 ? std::get<std::string>(*v) : kEmpty;
}

}  // namespace

// Starts from a fixed CPF. While an agent already has it, the first digit is overwritten with '0',
// '1' and so on up to '9', stopping at the first variant that no agent holds.
std::string unknownManagerCpf(const Population& population) {
  std::set<std::string> cpfs;
  for (const AgentRecord& a : population.agents) cpfs.insert(a.cpf);
  std::string cpf = "11144477735";
  for (char d = '0'; cpfs.count(cpf) && d <= '9'; ++d) cpf[0] = d;
  return cpf;
}

AccountingFiles accountingFiles(const Population& pop) {
  AccountingFiles f;
  // Example: month 1 of 2024 gives competence "012024" and previous "122023"; month 3 gives
  // "032024" and "022024".
  const int month = monthNumberOf(pop.options.monthTag);
  const std::string competence = twoDigits(month) + std::to_string(pop.options.year);
  const std::string previous =
      month == 1 ? "12" + std::to_string(pop.options.year - 1) : twoDigits(month - 1) + std::to_string(pop.options.year);

  using cds::FieldType;
  cds::Dataset& d100 = f.agents100;
  d100.addField({"ID", FieldType::Int32});
  d100.addField({"COMPENVIO", FieldType::String, 6});
  d100.addField({"cdorgao", FieldType::String, 2});
  d100.addField({"cdunidade", FieldType::String, 2});
  d100.addField({"cdcpfagen", FieldType::String, 11});
  d100.addField({"frmingress", FieldType::String, 1});
  d100.addField({"tipovincul", FieldType::String, 1});
  d100.addField({"nuexpenome", FieldType::String, 10});
  d100.addField({"NOMEAGENTE", FieldType::String, 60});
  std::int64_t id = 0;
  auto add100 = [&](const std::string& comp, const std::string& organ, const std::string& unit, const std::string& cpf,
                    const std::string& frm, const std::string& tip, const std::string& nuex, const std::string& name) {
    d100.addRow({cds::Value::integer(++id), cell(comp), cell(organ), cell(unit), cell(cpf), cell(frm), cell(tip),
                 cell(nuex), cell(name)});
  };
  // The showcase manager's number is Manager's 1-based position in traitRules(), because agent n
  // among the first traitRules().size() agents gets rule n-1's trait. The value 0 matches no
  // agent, since agent numbers start at 1.
  const int showcaseManager = [] {
    int n = 0;
    for (const TraitRule& r : traitRules()) {
      ++n;
      if (r.trait == Trait::Manager) return n;
    }
    return 0;
  }();
  // Each Manager agent gets one record under organ 02, unit 01 with blank bond fields. Only the
  // showcase manager goes on to the extra records below.
  for (const AgentRecord& a : pop.agents) {
    if (!a.has(Trait::Manager)) continue;
    const std::string name = textCell(a.person, "NOME");
    add100(competence, "02", "01", a.cpf, "", "", "", name);
    if (a.number != showcaseManager) continue;
    const std::string decree = text::trim(textCell(a.person, "NUMDECRETO"));
    add100(competence, "02", "01", a.cpf, "", "", "", name);  // the same record twice
    add100(competence, organCodeOf(*a.department), unitCodeOf(*a.department), a.cpf, a.bond->formIngre,
           a.bond->relServPub, decree, name);  // already filed under its own organ and unit
    add100(competence, "03", "02", a.cpf, a.bond->formIngre, a.bond->relServPub, decree, name);
    add100(previous, "04", "01", a.cpf, "", "", "", name);
  }
  // Added after every agent record, so it carries the highest ID.
  add100(competence, "05", "02", unknownManagerCpf(pop), "", "", "", "GESTOR SEM CADASTRO");

  cds::Dataset& d220 = f.organs220;
  d220.addField({"CDSECRETA", FieldType::String, 3});
  d220.addField({"CDSETOR", FieldType::String, 3});
  d220.addField({"DESCRICAO", FieldType::String, 50});
  d220.addField({"CDORGAO", FieldType::String, 2});
  d220.addField({"CDUNIDADE", FieldType::String, 2});
  // One row per department rule, "000" rows included, with the description converted to
  // Windows-1252.
  for (const DepartmentRule& d : departmentRules())
    d220.addRow({cell(d.secretaria), cell(d.setor), cell(cp1252(d.descricao)), cell(organCodeOf(d)), cell(unitCodeOf(d))});

  cds::Dataset& d240 = f.classes240;
  d240.addField({"CDSECRETA", FieldType::String, 3});
  d240.addField({"CDSETOR", FieldType::String, 3});
  d240.addField({"CDVINCULO", FieldType::String, 2});
  d240.addField({"CDITEMREMU", FieldType::String, 6});
  d240.addField({"CLASSIITEM", FieldType::String, 1});
  for (const DepartmentRule& d : departmentRules()) {
    const std::string_view sec = d.secretaria;
    // Classes are kept only for department rows that are not the secretariat's "000" row and that
    // belong to secretariats 001, 002 or 003.
    if (std::string_view(d.setor) == "000" || (sec != "001" && sec != "002" && sec != "003")) continue;
    // Each kept department yields 3 × accountingClassRules().size() rows; with 4 class rules that
    // is 12 rows per department.
    for (const char* bond : {"01", "02", "11"})
      for (const AccountingClassRule& c : accountingClassRules()) {
        std::string item = c.cdItemRemu;
        // Only the first "{T}" is replaced, by the organ-type prefix; an item without it is kept
        // as written.
        if (auto at = item.find("{T}"); at != std::string::npos) item.replace(at, 3, pop.options.tipoOrgao);
        d240.addRow({cell(d.secretaria), cell(d.setor), cell(bond), cell(item), cell(c.classiItem)});
      }
  }
  return f;
}

void writeAccountingFile(const std::filesystem::path& path, const cds::Dataset& dataset) {
  cds::writeFile(path, dataset);
}

std::vector<std::filesystem::path> writeAccountingFiles(const std::filesystem::path& folder, const std::string& key,
                                                        const AccountingFiles& files) {
  // Files are written in the order of the returned paths. A throw from a later write leaves the
  // files already written in place.
  std::vector<std::filesystem::path> paths = {folder / (key + ".100"), folder / (key + ".220"), folder / (key + ".240")};
  writeAccountingFile(paths[0], files.agents100);
  writeAccountingFile(paths[1], files.organs220);
  writeAccountingFile(paths[2], files.classes240);
  return paths;
}

}  // namespace sample
