#include "records/ap_ds_bs_pn/managers.h"

#include <cstdint>
#include <optional>
#include <unordered_set>

#include "accounting_files/cds.h"
#include "fb/error.h"
#include "run/run_context.h"
#include "records/ap_ds_bs_pn/simap_snapshot.h"
#include "fb/statement.h"
#include "fb/row_fault.h"
#include "text/text.h"

namespace gen {

namespace {

// A row of the manager buffer: the SIMAP columns as text, but the weekly hours held as
// an integer (NULL for empty text), so they are written without leading zeros.
struct ManagerRow {
  SimapTexts columns;
  std::optional<std::int64_t> weeklyHours;
};

// One record of the agents file, its fields read as text.
struct ManagerRecord {
  std::string competence, organ, unit, cpf, entryForm, bondKind, act;
};

const std::size_t kAm = simapColumn("AM");
const std::size_t kOrgan = simapColumn("CDORGAO");
const std::size_t kUnit = simapColumn("CDUNIDADE");
const std::size_t kCpf = simapColumn("CDCPFAGENT");
const std::size_t kEntryForm = simapColumn("FRMINGRESS");
const std::size_t kBondKind = simapColumn("TIPOVINCUL");
const std::size_t kAct = simapColumn("NUEXPENOME");
const std::size_t kGroup = simapColumn("CDCARGAGEN");
const std::size_t kHours = simapColumn("CARHORSEMA");
const std::size_t kRefDoc = simapColumn("DTREFDOC");

std::vector<ManagerRecord> readRecords(const cds::Dataset& file) {
  if (file.rowCount() == 0) return {};  // a file without records gives no rows, whatever its fields
  auto field = [&file](const char* name) {
    const int index = file.fieldIndex(name);
    if (index < 0) throw std::runtime_error("O arquivo " + file.name() + " não tem o campo " + name + ".");
    return index;
  };
  const int competence = field("COMPENVIO"), organ = field("cdorgao"), unit = field("cdunidade"),
            cpf = field("cdcpfagen"), entryForm = field("frmingress"), bondKind = field("tipovincul"),
            act = field("nuexpenome");
  std::vector<ManagerRecord> records;
  for (const cds::Row& row : file.rows())
    records.push_back({file.textOf(row, competence), file.textOf(row, organ), file.textOf(row, unit),
                       file.textOf(row, cpf), file.textOf(row, entryForm), file.textOf(row, bondKind),
                       file.textOf(row, act)});
  return records;
}

using KeyColumns = std::vector<std::pair<std::size_t, std::string_view>>;

// The key a record is compared by: organ, unit and CPF, plus bond and act when the
// record names a form of entry.
KeyColumns keyOf(const ManagerRecord& r, bool fullKey) {
  KeyColumns key = {{kOrgan, r.organ}, {kUnit, r.unit}, {kCpf, r.cpf}};
  if (fullKey) key.insert(key.end(), {{kEntryForm, r.entryForm}, {kBondKind, r.bondKind}, {kAct, r.act}});
  return key;
}

bool bufferHas(const std::vector<ManagerRow>& buffer, const KeyColumns& key) {
  for (const ManagerRow& row : buffer) {
    bool all = true;
    for (const auto& [column, value] : key) all = all && row.columns[column] == value;
    if (all) return true;
  }
  return false;
}

// The copy of a person's AP row under the record's organ and unit (and bond and act).
// Throws db::ConversionError when the weekly hours do not read as an integer.
ManagerRow copyFor(const SimapTexts& source, const ManagerRecord& r, bool fullKey, const std::string& am) {
  ManagerRow copy{source, std::nullopt};
  copy.columns[kOrgan] = r.organ;
  copy.columns[kUnit] = r.unit;
  if (fullKey) {
    copy.columns[kEntryForm] = r.entryForm;
    copy.columns[kBondKind] = r.bondKind;
    copy.columns[kAct] = r.act;
  } else {
    copy.columns[kAct] = text::trim(source[kAct]);
  }
  copy.columns[kGroup] = "56";
  copy.columns[kAm] = am;
  copy.columns[kRefDoc] = am;
  if (!source[kHours].empty()) copy.weeklyHours = db::parseInteger(source[kHours]);
  return copy;
}

}  // namespace

void writeManagerRows(RunContext& ctx) {
  const Arguments& args = ctx.args();
  std::vector<ManagerRow> buffer;
  const std::string path = ctx.accountingFile(".100");
  if (ctx.files().hasReadableFile(path)) {
    const std::vector<ManagerRecord> records = readRecords(cds::readFile(ctx.files().drives().resolve(path)));
    const std::string competence = args.competence().monthYear();
    std::unordered_set<std::string> cpfs;
    for (const ManagerRecord& r : records)
      if (r.competence == competence) cpfs.insert(r.cpf);
    // The records are examined against SIMAP as it stands: nothing is written before
    // the buffer is, so one reading serves every record.
    const SimapSnapshot snapshot =
        cpfs.empty() ? SimapSnapshot{} : SimapSnapshot::read(ctx.simStatement("select *  from SIMAP"), cpfs);
    for (const ManagerRecord& r : records) {
      ctx.ui().processEvents();
      if (r.competence != competence) continue;
      const bool fullKey = !text::isBlank(r.entryForm);
      const KeyColumns key = keyOf(r, fullKey);
      if (snapshot.has(r.cpf, key) || bufferHas(buffer, key)) continue;
      const SimapTexts* source = snapshot.firstOfCpf(r.cpf);
      if (!source) continue;
      db::handleRowFault<std::exception>([&] {
        buffer.push_back(copyFor(*source, r, fullKey, args.competence().am()));
      }, [&](const std::exception& e) {
        reportUnwrittenRow(ctx, "SIMAP", "CPF " + r.cpf + " (.100)", e);
      });
    }
  }
  for (const ManagerRow& row : buffer) {
    ctx.ui().processEvents();
    SimapValues values;
    for (std::size_t i = 0; i < kSimapColumnCount; ++i) values[i] = row.columns[i];
    values[kHours] = row.weeklyHours ? std::to_string(*row.weeklyHours) : std::string();
    insertSimapRow(ctx, values, "CPF " + row.columns[kCpf] + " (.100)");
  }
}

}  // namespace gen
