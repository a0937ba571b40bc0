#include "event_usage.h"

#include <string_view>

#include "run_context.h"
#include "statement.h"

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

bool EventUsage::totalNotAboveZero(const std::string& column) {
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
  std::string condition;
  for (int i = 1; i <= 35; ++i) {
    if (i == 10) continue;  // COD10 is not compared
    condition += (condition.empty() ? "" : " OR ") + std::string("COD") + std::to_string(i) + " = :PAR1";
  }
  db::Statement& st = ctx_.payrollStatement("SELECT * FROM " + tableName("RVQDXX02", suffix_) + " WHERE " + condition);
  st.setText("PAR1", code);
  const bool found = st.openFirst();
  st.close();
  return !found;
}

}  // namespace gen
