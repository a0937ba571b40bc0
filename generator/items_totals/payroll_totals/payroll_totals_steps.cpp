/*
 * Database steps that build SIMFP payroll-total rows from SIMAF items. openPaymentGroups lists a
 * competence's groups, sumItemsByClass and sumRppsValues total one group's items of one class, and
 * loadRppsRates and municipalCeiling read the values applied to every row. insertPayrollTotal then
 * writes one row with the next SEQ. Each step catches any exception, shows its own warning or
 * records a refusal, and returns an empty, zero or false result, so the run goes on. The sum and
 * insert statements are held by ctx and reached by reference, so each is closed after its single
 * read.
 */
#include "payroll_totals_steps.h"

#include <cstdint>
#include <exception>

#include "run_context.h"
#include "statement.h"

namespace gen::totals {

namespace {

void warn(RunContext& ctx, const char* message) { ctx.ui().showMessage(message, kCaption, Icon::Warning); }

// The five conditions of a group's sums. The competence and the class are parameters:
// the database compares the class by its own rules (trailing blanks do not count).
constexpr const char* kGroupConditions =
    "    CDORGAO        = :CDORGAO\n"
    "    AND CDUNIDADE  = :CDUNIDADE\n"
    "    AND TPFOPAGAME = :TPFOPAGAME\n"
    "    AND AM         = :AM\n"
    "    AND CLASSIITEM = :CLASSIITEM\n"
    "    AND DTEMISFPAG = :DTEMISFPAG";

// SUM over no rows is NULL; COALESCE makes it 0. ROUND keeps two decimals, so items of 10.005 and
// 0.001 give 10.01.
const std::string kClassSumSql = std::string(
                                     "SELECT\n"
                                     "    COALESCE(ROUND(SUM(VLITEMREMU),2), 0) AS TOT\n"
                                     "FROM\n"
                                     "    SIMAF\n"
                                     "WHERE\n") +
                                 kGroupConditions;

// Each distinct set of employee and RPPS values counts once, so an employee whose three item rows
// each carry a base of 1000 adds 1000, not 3000.
const std::string kRppsSumSql = std::string(
                                    "SELECT\n"
                                    "    SUM(VLR_BASE_CP_RPPS) AS VLR_BASE_CP_RPPS\n"
                                    "    ,SUM(VLR_CONSIG_RPPS) AS VLR_CONSIG_RPPS\n"
                                    "    ,SUM(VLR_CP_PATR_RPPS) AS VLR_CP_PATR_RPPS \n"
                                    "FROM (\n"
                                    "    SELECT\n"
                                    "        DISTINCT MATRICULA\n"
                                    "        ,VLR_BASE_CP_RPPS\n"
                                    "        ,VLR_CONSIG_RPPS\n"
                                    "        ,VLR_CP_PATR_RPPS\n"
                                    "    FROM\n"
                                    "        SIMAF \n"
                                    "WHERE\n") +
                                kGroupConditions + ")";

// The RPPS column and parameter lists that the insert takes from Linha and Linha2.
constexpr const char* kRppsColumns =
    ", VLR_BASE_CP_RPPS,  VLR_CONSIG_RPPS,  VLR_CP_PATR_RPPS,  PERC_CP_BENEF_RPPS,  PERC_CP_PATR_RPPS";
// These names lack the PAR prefix, and the setDouble calls for the RPPS values use exactly these
// names.
constexpr const char* kRppsParameters =
    ",:VLR_BASE_CP_RPPS, :VLR_CONSIG_RPPS, :VLR_CP_PATR_RPPS, :PERC_CP_BENEF_RPPS, :PERC_CP_PATR_RPPS";

// linha and linha2 start with a comma and go after TTPROVEXTR and its parameter, so both must list
// the same number of items in the same order.
std::string insertSql(const std::string& linha, const std::string& linha2) {
  return "INSERT INTO SIMFP (SEQ, AM, TPDOCUMENT, CDTCMCE, DTVERORCA, DTCOMPFPAG, TPFOPAGAME, DTEMISFPAG, CDORGAO, "
         "CDUNIDADE, TTPROVORCA, TTDEDUCOES, TTPROVEXTR " +
         linha + ", VLRTETOREMUNMUNICIPAL) " + "VALUES " +
         "(:PARSEQ, :PARAM, :PARTPDOCUMENT, :PARCDTCMCE, :PARDTVERORCA, :PARDTCOMPFPAG, :PARTPFOPAGAME, "
         ":PARDTEMISFPAG, :PARCDORGAO, :PARCDUNIDADE, :PARTTPROVORCA, :PARTTDEDUCOES, :PARTTPROVEXTR " +
         linha2 + ", :PARVLRTETOREMUNMUNICIPAL)";
}

// Binds every named parameter of kGroupConditions; both sum queries share these conditions.
void setGroupConditions(db::Statement& st, const PaymentGroup& group, const std::string& am,
                        const std::string& itemClass) {
  st.setText("CDORGAO", group.organ());
  st.setText("CDUNIDADE", group.unit());
  st.setText("TPFOPAGAME", group.payrollType());
  st.setText("AM", am);
  st.setText("CLASSIITEM", itemClass);
  st.setText("DTEMISFPAG", group.dtemisfpag);
}

}  // namespace

// first counts from 1, and a first of 0 or past the end gives an empty string, while substr cuts a
// count that runs past the end. Example: ("ABCDE", 2, 3) gives "BCD", and ("ABC", 4, 1) gives "".
std::string copyChars(const std::string& text, std::size_t first, std::size_t count) {
  if (first < 1 || first > text.size()) return {};
  return text.substr(first - 1, count);
}

std::vector<PaymentGroup> openPaymentGroups(RunContext& ctx, const std::string& am) {
  try {
    // The competence is compared as text; the parameter is as wide as any competence
    // text, so that one longer than the column matches nothing instead of failing.
    db::Statement st(ctx.sim(),
                     "SELECT DISTINCT JUNCAO, DTEMISFPAG FROM SIMAF WHERE AM = CAST(:AM AS VARCHAR(64)) ORDER BY 1,2");
    st.setText("AM", am);
    std::vector<PaymentGroup> groups;
    // Groups come ordered by JUNCAO, then by emission date, each pair once.
    for (st.open(); st.next();) groups.push_back({st.asText(0), st.asText(1)});
    return groups;
  } catch (const std::exception&) {
    warn(ctx, kGroupsMessage);
    // An empty list means the run inserts no payroll totals for the competence.
    return {};
  }
}

RppsRates loadRppsRates(RunContext& ctx, const std::string& suffix) {
  try {
    db::Statement st(ctx.sim(), "SELECT * FROM " + tableName("RVQD9930", suffix));
    RppsRates rates;
    // Only the table's first row is read; an empty table leaves rates default-constructed.
    if (st.openFirst()) {
      rates.employer = st.asNumber("PERC_VAL_PAT_PREV");
      rates.beneficiary = st.asNumber("ALIQUOTA");
    }
    return rates;
  } catch (const std::exception&) {
    warn(ctx, kRatesMessage);
    return {};
  }
}

double municipalCeiling(RunContext& ctx, const std::string& suffix) {
  try {
    db::Statement st(ctx.sim(), "SELECT salario\n  FROM " + tableName("rvq005", suffix) +
                                    " \n WHERE (TRIM(tcmdados) IN ('A','C'))");
    // Only the first matching row counts, and none gives a ceiling of 0.
    return st.openFirst() ? st.asNumber("salario") : 0.0;
  } catch (const std::exception&) {
    warn(ctx, kCeilingMessage);
    return 0;
  }
}

double sumItemsByClass(RunContext& ctx, const PaymentGroup& group, const std::string& am,
                       const std::string& itemClass) {
  try {
    db::Statement& st = ctx.simStatement(kClassSumSql);
    setGroupConditions(st, group, am, itemClass);
    double total = st.openFirst() ? st.asNumber("TOT") : 0.0;
    st.close();
    return total;
  } catch (const std::exception&) {
    warn(ctx, kClassSumMessage);
    return 0;
  }
}

RppsSums sumRppsValues(RunContext& ctx, const PaymentGroup& group, const std::string& am,
                       const std::string& itemClass) {
  try {
    db::Statement& st = ctx.simStatement(kRppsSumSql);
    setGroupConditions(st, group, am, itemClass);
    RppsSums sums;
    if (st.openFirst()) {
      sums.base = st.asNumber("VLR_BASE_CP_RPPS");
      sums.consigned = st.asNumber("VLR_CONSIG_RPPS");
      sums.employer = st.asNumber("VLR_CP_PATR_RPPS");
    }
    st.close();
    return sums;
  } catch (const std::exception&) {
    warn(ctx, kRppsSumMessage);
    return {};
  }
}

bool insertPayrollTotal(RunContext& ctx, const std::string& year, const std::string& month, const PaymentGroup& group,
                        const PayrollTotal& total, const RppsRates& rates, double ceiling) {
  const std::string subject = "FP " + group.juncao + " " + group.dtemisfpag;
  try {
    // Stored on ctx before insertSql reads them, so the insert always carries the RPPS columns.
    ctx.linha = kRppsColumns;
    ctx.linha2 = kRppsParameters;

    db::Statement& maxSeq = ctx.simStatement("SELECT MAX(SEQ)SEQFP FROM SIMFP");
    maxSeq.openFirst();
    // An empty SIMFP gives a NULL maximum, read here as empty text, so SEQ starts at 1; otherwise
    // a maximum of 41 gives 42.
    const std::int64_t seq = maxSeq.asText("SEQFP").empty() ? 1 : maxSeq.asInteger("SEQFP") + 1;
    maxSeq.close();

    const std::string am = year + month;
    db::Statement& insert = ctx.simStatement(insertSql(ctx.linha, ctx.linha2));
    insert.setInteger("PARSEQ", seq);
    insert.setText("PARAM", am);
    insert.setText("PARTPDOCUMENT", "958");
    insert.setText("PARCDTCMCE", ctx.args().codTCM());
    // The year followed by "00": "2024" gives "202400".
    insert.setText("PARDTVERORCA", year + "00");
    insert.setText("PARDTCOMPFPAG", am);
    insert.setText("PARTPFOPAGAME", group.payrollType());
    insert.setText("PARDTEMISFPAG", group.dtemisfpag);
    insert.setText("PARCDORGAO", group.organ());
    insert.setText("PARCDUNIDADE", group.unit());
    insert.setDouble("PARTTPROVORCA", total.budgetEarnings);
    insert.setDouble("PARTTDEDUCOES", total.deductions);
    insert.setDouble("PARTTPROVEXTR", total.extraEarnings);
    insert.setDouble("VLR_BASE_CP_RPPS", total.rpps.base);
    insert.setDouble("VLR_CONSIG_RPPS", total.rpps.consigned);
    insert.setDouble("VLR_CP_PATR_RPPS", total.rpps.employer);
    insert.setDouble("PERC_CP_BENEF_RPPS", rates.beneficiary);
    insert.setDouble("PERC_CP_PATR_RPPS", rates.employer);
    insert.setDouble("PARVLRTETOREMUNMUNICIPAL", ceiling);
    return tryInsert(ctx, insert, "SIMFP", subject);
  } catch (const std::exception& e) {
    // Reading SEQ or preparing the row failed: dropped without a message, as a
    // refused row is, but counted with its reason.
    ctx.report.refused("SIMFP", false, subject, e.what());
    return false;
  }
}

}  // namespace gen::totals
