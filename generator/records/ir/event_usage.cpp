#include "records/ir/event_usage.h"

#include <cctype>
#include <exception>
#include <iterator>
#include <string_view>
#include <vector>

#include "fb/catalogue.h"
#include "fb/error.h"
#include "run/column_rules.h"
#include "run/run_context.h"
#include "fb/statement.h"
#include "fb/row_fault.h"
#include "text/text.h"

namespace gen {

namespace {

// The summary codes whose amounts the payroll row keeps in a column of its own
// (K3 has two columns and its own statement).
struct SummaryColumn {
  std::string_view code;
  std::string_view statementColumn;  // as the statement spells it
};
constexpr SummaryColumn kSummaryColumns[] = {
    {"K1", "salario"},    {"K2", "valaulas"},   {"K4", "VALADNOT"},  {"K5", "POGIZ"},     {"K6", "ADIANTA"},
    {"K7", "VALFALTAS"},  {"K8", "INSS"},       {"K9", "IRRF"},      {"W1", "IMPOSTO"},   {"W3", "VALVT"},
    {"W4", "VALCS"},      {"W5", "SALFAM"},     {"W6", "AVISOPREV"}, {"W7", "FERIASPROP"}, {"W8", "FERIASVEN"},
    {"W9", "ADICFERIAS"}, {"Y1", "SAL13PROP"},  {"Y2", "INSS13"},    {"Y3", "IMPOSTO13"}, {"Y4", "IRRFFER"},
    {"Y5", "IRRF13"},
};

constexpr std::string_view kSlotCheckedCodes = "Y0_Y6_Y7_Y8_Y9";
// The codes of that text whose check is read in one pass.
constexpr std::string_view kBatchCodes[] = {"Y0", "Y6", "Y7", "Y8", "Y9"};

// The condition of a code's check: a slot other than COD10 holds the parameter.
std::string slotCondition(const std::string& parameter) {
  std::string condition;
  for (int i = 1; i <= 35; ++i) {
    if (i == 10) continue;  // COD10 is not compared
    condition += (condition.empty() ? "" : " OR ") + std::string("COD") + std::to_string(i) + " = :" + parameter;
  }
  return condition;
}

}  // namespace

bool EventUsage::notUsed(const std::string& code) {
  if (auto it = memo_.find(code); it != memo_.end()) return it->second;
  bool result = false;
  if (code == "K3") {
    result = extraTotalsNotAboveZero();
  } else if (!code.empty() && kSlotCheckedCodes.find(code) != std::string_view::npos) {
    result = noRowCarries(code);
  } else {
    for (const SummaryColumn& s : kSummaryColumns)
      if (code == s.code) {
        result = totalNotAboveZero(std::string(s.statementColumn));
        break;
      }
  }
  memo_.emplace(code, result);
  return result;
}

bool EventUsage::loadTotals() {
  if (!totalsRead_) {
    totalsRead_ = true;
    // Each total is the same aggregate as in its own statement, over the same rows.
    std::string sql = "SELECT SUM(valextras), SUM(valextra1)";
    for (const SummaryColumn& c : kSummaryColumns) sql += ", SUM(" + std::string(c.statementColumn) + ")";
    sql += " FROM " + tableName("RVQDXX02", suffix_);
    db::handleRowFault<std::exception>([&] {
      db::Statement& st = ctx_.payrollStatement(sql);
      std::map<std::string, double> totals;
      if (st.openFirst()) {
        totals["valextras"] = st.asNumber(0);
        totals["valextra1"] = st.asNumber(1);
        int i = 2;
        for (const SummaryColumn& c : kSummaryColumns) totals[std::string(c.statementColumn)] = st.asNumber(i++);
      }
      st.close();
      totals_ = std::move(totals);
    }, [&](const std::exception&) {
      totals_.reset();
    });
  }
  return totals_.has_value();
}

namespace {

// The slots compared (COD1..COD35 but COD10), in order.
std::vector<std::string> comparedSlots() {
  std::vector<std::string> slots;
  for (int i = 1; i <= 35; ++i)
    if (i != 10) slots.push_back("COD" + std::to_string(i));
  return slots;
}

// Whether every compared slot of the table is text the database compares byte by byte
// after dropping trailing blanks (character set none or ASCII, default collation) and
// holds a two-character code: then reading the slots and comparing them here answers
// as the database's comparisons do.
bool slotsComparedAsPlainText(RunContext& ctx, const std::string& table) {
  std::string upper = table;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::set<std::string> plain;
  for (const db::CatalogueColumn& c : db::readColumns(ctx.payroll(), upper))
    if (c.isPlainText() && c.length >= 2) plain.insert(c.name);
  for (const std::string& slot : comparedSlots())
    if (!plain.count(slot)) return false;
  return true;
}

}  // namespace

bool EventUsage::loadCarriedCodes() {
  if (!carriedRead_) {
    carriedRead_ = true;
    const std::string table = tableName("RVQDXX02", suffix_);
    const bool read = db::handleRowFault<std::exception>([&] {
      if (slotsComparedAsPlainText(ctx_, table)) {
        std::string sql;
        for (const std::string& slot : comparedSlots()) sql += (sql.empty() ? "SELECT " : ", ") + slot;
        db::Statement& st = ctx_.payrollStatement(sql + " FROM " + table);
        std::set<std::string> carried;
        for (st.open(); st.next();)
          for (int i = 0; i < st.columnCount(); ++i) {
            if (st.isNull(i)) continue;
            const std::string value = st.asText(i);
            for (std::string_view code : kBatchCodes)
              if (withoutTrailingBlanks(value) == code) carried.emplace(code);
          }
        st.close();
        carriedCodes_ = std::move(carried);
        return true;
      }
      return false;
    }, [&](const std::exception&) {
      return false;  // The database's own comparisons below.
    });
    if (read) return true;
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < std::size(kBatchCodes); ++i)
      sql += std::string(i ? ", " : "") + "MAX(IIF(" + slotCondition("P" + std::to_string(i)) + ", 1, 0))";
    sql += " FROM " + tableName("RVQDXX02", suffix_);
    db::handleRowFault<std::exception>([&] {
      db::Statement& st = ctx_.payrollStatement(sql);
      for (std::size_t i = 0; i < std::size(kBatchCodes); ++i) st.setText("P" + std::to_string(i), kBatchCodes[i]);
      std::set<std::string> carried;
      if (st.openFirst())
        for (std::size_t i = 0; i < std::size(kBatchCodes); ++i)
          if (st.asInteger(static_cast<int>(i)) == 1) carried.emplace(kBatchCodes[i]);
      st.close();
      carriedCodes_ = std::move(carried);
    }, [&](const std::exception&) {
      carriedCodes_.reset();
    });
  }
  return carriedCodes_.has_value();
}

bool EventUsage::totalNotAboveZero(const std::string& column) {
  if (loadTotals()) {
    auto it = totals_->find(column);
    if (it != totals_->end()) return !(it->second > 0);
  }
  // K1 and K2 are spelled in lower case, the others in capitals; the database does not mind.
  const bool lower = column == "salario" || column == "valaulas";
  const std::string sql = lower ? "select sum(" + column + ")total from " + tableName("rvqdxx02", suffix_)
                                : "SELECT SUM(" + column + ")TOTAL FROM " + tableName("RVQDXX02", suffix_);
  db::Statement& st = ctx_.payrollStatement(sql);
  const double total = st.openFirst() ? st.asNumber("TOTAL") : 0;  // NULL (empty table) reads as 0
  st.close();
  return !(total > 0);
}

bool EventUsage::extraTotalsNotAboveZero() {
  if (loadTotals() && totals_->count("valextras"))
    return !(totals_->at("valextras") > 0) && !(totals_->at("valextra1") > 0);
  db::Statement& st = ctx_.payrollStatement("select sum(valextras)total1, sum(valextra1)total2 from " +
                                            tableName("rvqdxx02", suffix_));
  double total1 = 0, total2 = 0;
  if (st.openFirst()) {
    total1 = st.asNumber("TOTAL1");
    total2 = st.asNumber("TOTAL2");
  }
  st.close();
  return !(total1 > 0) && !(total2 > 0);
}

bool EventUsage::noRowCarries(const std::string& code) {
  for (std::string_view batched : kBatchCodes)
    if (code == batched && loadCarriedCodes()) return carriedCodes_->count(code) == 0;
  db::Statement& st =
      ctx_.payrollStatement("SELECT * FROM " + tableName("RVQDXX02", suffix_) + " WHERE " + slotCondition("PAR1"));
  st.setText("PAR1", code);
  const bool found = st.openFirst();
  st.close();
  return !found;
}

}  // namespace gen
