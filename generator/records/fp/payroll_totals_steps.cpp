/*
 * Implements the payroll-total steps on the SIM connection. Each step wraps its statements in
 * db::handleRowFault, whose handler shows the step's warning and yields zeros. MonthSums reads
 * every class and RPPS sum of a month with two grouped statements and answers per-group lookups,
 * falling back to sumItemsByClass or sumRppsValues where it cannot match them exactly.
 * insertPayrollTotal builds the SIMFP row from those results and takes its SEQ from NextSeq, which
 * counts on after one read of the table's greatest SEQ.
 */
#include "records/fp/payroll_totals_steps.h"

#include <cmath>
#include <cstdint>
#include <exception>

#include "fb/error.h"
#include "run/run_context.h"
#include "fb/statement.h"
#include "fb/row_fault.h"
#include "sim/competence.h"

namespace gen::totals {

namespace {

// Every step warns with the same caption and the warning icon; only the message differs.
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

// COALESCE turns the NULL sum of a group without rows of the class into 0, and the database rounds
// to 2 decimals, e.g. 10.004 + 10.004 = 20.008 gives 20.01.
const std::string kClassSumSql = std::string(
                                     "SELECT\n"
                                     "    COALESCE(ROUND(SUM(VLITEMREMU),2), 0) AS TOT\n"
                                     "FROM\n"
                                     "    SIMAF\n"
                                     "WHERE\n") +
                                 kGroupConditions;

// The inner DISTINCT keeps one row per (MATRICULA, base, consigned, employer), so an agent
// repeating the same RPPS values on ten rows counts once, while two agents with equal values count
// twice.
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

// The class sums of every group of the month: the per-group sum grouped.
constexpr const char* kMonthClassSumsSql =
    "SELECT\n"
    "    CDORGAO, CDUNIDADE, TPFOPAGAME, DTEMISFPAG, CLASSIITEM\n"
    "    ,COALESCE(ROUND(SUM(VLITEMREMU),2), 0) AS TOT\n"
    "FROM\n"
    "    SIMAF\n"
    "WHERE\n"
    "    AM = :AM\n"
    "GROUP BY\n"
    "    CDORGAO, CDUNIDADE, TPFOPAGAME, DTEMISFPAG, CLASSIITEM";

// The distinct RPPS rows of every group of the month for one class, each group's in
// the order of the per-group statement's distinct rows.
constexpr const char* kMonthRppsRowsSql =
    "SELECT\n"
    "    DISTINCT CDORGAO, CDUNIDADE, TPFOPAGAME, DTEMISFPAG\n"
    "    ,MATRICULA, VLR_BASE_CP_RPPS, VLR_CONSIG_RPPS, VLR_CP_PATR_RPPS\n"
    "FROM\n"
    "    SIMAF\n"
    "WHERE\n"
    "    AM = :AM\n"
    "    AND CLASSIITEM = :CLASSIITEM\n"
    "ORDER BY\n"
    "    1, 2, 3, 4, 5, 6, 7, 8";

// The database compares text padded with blanks: trailing blanks do not count.
std::string withoutTrailingBlanks(std::string value) {
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
}

// A sum of the database's: NULL (no value) reads as 0; it fails when it overflows.
struct DatabaseSum {
  double value = 0;
  bool overflow = false;
  void add(double v) {
    value += v;
    overflow = overflow || !std::isfinite(value);
  }
};

// The RPPS column and parameter lists that the insert takes from Linha and Linha2.
constexpr const char* kRppsColumns =
    ", VLR_BASE_CP_RPPS,  VLR_CONSIG_RPPS,  VLR_CP_PATR_RPPS,  PERC_CP_BENEF_RPPS,  PERC_CP_PATR_RPPS";
constexpr const char* kRppsParameters =
    ",:VLR_BASE_CP_RPPS, :VLR_CONSIG_RPPS, :VLR_CP_PATR_RPPS, :PERC_CP_BENEF_RPPS, :PERC_CP_PATR_RPPS";

// linha and linha2 are spliced in after TTPROVEXTR and after its parameter, so they must name the
// same columns in the same order; the ceiling column always comes last.
std::string insertSql(const std::string& linha, const std::string& linha2) {
  return "INSERT INTO SIMFP (SEQ, AM, TPDOCUMENT, CDTCMCE, DTVERORCA, DTCOMPFPAG, TPFOPAGAME, DTEMISFPAG, CDORGAO, "
         "CDUNIDADE, TTPROVORCA, TTDEDUCOES, TTPROVEXTR " +
         linha + ", VLRTETOREMUNMUNICIPAL) " + "VALUES " +
         "(:PARSEQ, :PARAM, :PARTPDOCUMENT, :PARCDTCMCE, :PARDTVERORCA, :PARDTCOMPFPAG, :PARTPFOPAGAME, "
         ":PARDTEMISFPAG, :PARCDORGAO, :PARCDUNIDADE, :PARTTPROVORCA, :PARTTDEDUCOES, :PARTTPROVEXTR " +
         linha2 + ", :PARVLRTETOREMUNMUNICIPAL)";
}

// The class goes in untrimmed: the database's comparison ignores its trailing blanks, so " " also
// matches rows stored as empty text.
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

std::string copyChars(const std::string& text, std::size_t first, std::size_t count) {
  // Positions count from 1: first 0 or past the end gives empty text; substr cuts count at the
  // end, so copyChars("0102F", 5, 2) is "F".
  if (first < 1 || first > text.size()) return {};
  return text.substr(first - 1, count);
}

std::vector<PaymentGroup> openPaymentGroups(RunContext& ctx, const std::string& am) {
  return db::handleRowFault<std::exception>([&] {
    // The competence is compared as text; the parameter is as wide as any competence
    // text, so that one longer than the column matches nothing instead of failing.
    db::Statement st(ctx.sim(),
                     "SELECT DISTINCT JUNCAO, DTEMISFPAG FROM SIMAF WHERE AM = CAST(:AM AS VARCHAR(64)) ORDER BY 1,2");
    st.setText("AM", am);
    std::vector<PaymentGroup> groups;
    // ORDER BY 1,2 fixes the order the groups are numbered in: by JUNCAO, then issue date.
    for (st.open(); st.next();) groups.push_back({st.asText(0), st.asText(1)});
    return groups;
  }, [&](const std::exception&) -> std::vector<PaymentGroup> {
    // With no group the caller writes nothing, so this warning is the only trace of the failure.
    warn(ctx, kGroupsMessage);
    return {};
  });
}

RppsRates loadRppsRates(RunContext& ctx, const std::string& suffix) {
  return db::handleRowFault<std::exception>([&] {
    db::Statement st(ctx.sim(), "SELECT * FROM " + tableName("RVQD9930", suffix));
    RppsRates rates;
    // An empty table leaves both rates 0 and shows no warning, since nothing failed; without ORDER
    // BY the first row returned supplies both.
    if (st.openFirst()) {
      rates.employer = st.asNumber("PERC_VAL_PAT_PREV");
      rates.beneficiary = st.asNumber("ALIQUOTA");
    }
    return rates;
  }, [&](const std::exception&) -> RppsRates {
    warn(ctx, kRatesMessage);
    return {};
  });
}

double municipalCeiling(RunContext& ctx, const std::string& suffix) {
  return db::handleRowFault<std::exception>([&] {
    db::Statement st(ctx.sim(), "SELECT salario\n  FROM " + tableName("rvq005", suffix) +
                                    " \n WHERE (TRIM(tcmdados) IN ('A','C'))");
    // TRIM lets " C " qualify; when no position qualifies the ceiling is 0 without a warning.
    return st.openFirst() ? st.asNumber("salario") : 0.0;
  }, [&](const std::exception&) {
    warn(ctx, kCeilingMessage);
    return 0;
  });
}

double sumItemsByClass(RunContext& ctx, const PaymentGroup& group, const std::string& am,
                       const std::string& itemClass) {
  return db::handleRowFault<std::exception>([&] {
    // simStatement gives the statement held for this SQL text, so only the parameters change from
    // group to group; it is closed after each read, ready for the next group's values.
    db::Statement& st = ctx.simStatement(kClassSumSql);
    setGroupConditions(st, group, am, itemClass);
    double total = st.openFirst() ? st.asNumber("TOT") : 0.0;
    st.close();
    return total;
  }, [&](const std::exception&) {
    warn(ctx, kClassSumMessage);
    return 0;
  });
}

RppsSums sumRppsValues(RunContext& ctx, const PaymentGroup& group, const std::string& am,
                       const std::string& itemClass) {
  return db::handleRowFault<std::exception>([&] {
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
  }, [&](const std::exception&) -> RppsSums {
    warn(ctx, kRppsSumMessage);
    return {};
  });
}

// Each part is trimmed so that a group's key equals the key built from the grouped statements'
// text, whichever trailing blanks either carries.
MonthSums::Key MonthSums::keyOf(const PaymentGroup& group, const std::string& itemClass) {
  return {withoutTrailingBlanks(group.organ()), withoutTrailingBlanks(group.unit()),
          withoutTrailingBlanks(group.payrollType()), withoutTrailingBlanks(group.dtemisfpag),
          withoutTrailingBlanks(itemClass)};
}

void MonthSums::load(RunContext& ctx, const std::string& am, const std::string& rppsClass) {
  *this = MonthSums();
  rppsClass_ = rppsClass;
  db::handleRowFault<std::exception>([&] {
    db::Statement& st = ctx.simStatement(kMonthClassSumsSql);
    st.setText("AM", am);
    for (st.open(); st.next();) {
      bool anyNull = false;
      for (int i = 0; i < 5; ++i) anyNull = anyNull || st.isNull(i);
      if (anyNull) continue;  // NULL matches no condition
      Key key{withoutTrailingBlanks(st.asText(0)), withoutTrailingBlanks(st.asText(1)),
              withoutTrailingBlanks(st.asText(2)), withoutTrailingBlanks(st.asText(3)),
              withoutTrailingBlanks(st.asText(4))};
      // A second row with the same trimmed key means the grouped statement kept apart texts that
      // differ only by trailing blanks, which the per-group conditions take together; the key is
      // marked so the per-group statement answers it.
      if (!classSums_.emplace(key, st.asNumber(5)).second) ambiguous_.insert(key);
    }
    st.close();
    // Set only after every row is read; if the statement fails the flag stays false and every
    // class sum is asked per group, each with its own warning, e.g. six warnings for two groups
    // times three classes.
    classSumsLoaded_ = true;
  }, [&](const std::exception&) {
    classSums_.clear();  // every class sum asked per group
  });
  db::handleRowFault<std::exception>([&] {
    db::Statement& st = ctx.simStatement(kMonthRppsRowsSql);
    st.setText("AM", am);
    st.setText("CLASSIITEM", rppsClass);
    // Summed here, in the ORDER BY order of the distinct rows, so the doubles add up in the same
    // sequence as the per-group statement's sum and give the same bits.
    std::map<Key, std::array<DatabaseSum, 3>> sums;
    for (st.open(); st.next();) {
      bool anyNull = false;
      for (int i = 0; i < 4; ++i) anyNull = anyNull || st.isNull(i);
      if (anyNull) continue;
      Key key{withoutTrailingBlanks(st.asText(0)), withoutTrailingBlanks(st.asText(1)),
              withoutTrailingBlanks(st.asText(2)), withoutTrailingBlanks(st.asText(3)),
              withoutTrailingBlanks(rppsClass)};
      auto& group = sums[key];
      // A NULL value is skipped, as SUM skips it; a group whose values are all NULL keeps 0.
      for (int i = 0; i < 3; ++i)
        if (!st.isNull(5 + i)) group[static_cast<std::size_t>(i)].add(st.asNumber(5 + i));
    }
    st.close();
    // Overflowing groups get no grouped sum and fall back to the per-group statement, whose
    // failure then shows the RPPS warning.
    for (const auto& [key, group] : sums) {
      if (group[0].overflow || group[1].overflow || group[2].overflow) {
        ambiguous_.insert(key);  // the per-group statement fails: its warning
        continue;
      }
      rppsSums_[key] = {group[0].value, group[1].value, group[2].value};
    }
    rppsLoaded_ = true;
  }, [&](const std::exception&) {
    rppsSums_.clear();
  });
}

double MonthSums::itemsByClass(RunContext& ctx, const PaymentGroup& group, const std::string& am,
                               const std::string& itemClass) const {
  const Key key = keyOf(group, itemClass);
  // Unloaded or ambiguous keys go to the per-group statement, which shows its own warning if it
  // fails.
  if (!classSumsLoaded_ || ambiguous_.count(key)) return sumItemsByClass(ctx, group, am, itemClass);
  auto it = classSums_.find(key);
  // A group without rows of the class is absent from the map and gives 0, as COALESCE does per
  // group.
  return it == classSums_.end() ? 0.0 : it->second;
}

RppsSums MonthSums::rpps(RunContext& ctx, const PaymentGroup& group, const std::string& am) const {
  const Key key = keyOf(group, rppsClass_);
  if (!rppsLoaded_ || ambiguous_.count(key)) return sumRppsValues(ctx, group, am, rppsClass_);
  // A key with no rows of the RPPS class gives zeros, e.g. a group with earnings only.
  auto it = rppsSums_.find(key);
  return it == rppsSums_.end() ? RppsSums{} : it->second;
}

std::int64_t NextSeq::take(RunContext& ctx) {
  // After a stored row with an integer SEQ the next number is counted, with no query.
  if (known_) return *known_;
  db::Statement& maxSeq = ctx.simStatement("SELECT MAX(SEQ)SEQFP FROM SIMFP");
  maxSeq.openFirst();
  // Empty text for MAX(SEQ) means the table has no rows, so numbering starts at 1; with SEQ 1 to
  // 40 already filed, the next row gets 41.
  const std::int64_t seq = maxSeq.asText("SEQFP").empty() ? 1 : maxSeq.asInteger("SEQFP") + 1;
  // Counting on is trusted only for an integer column; otherwise every row reads the greatest SEQ
  // again.
  counting_ = maxSeq.columnKind(maxSeq.column("SEQFP")) == db::ColumnKind::Integer;
  maxSeq.close();
  return seq;
}

bool insertPayrollTotal(RunContext& ctx, const std::string& year, const std::string& month, const PaymentGroup& group,
                        const PayrollTotal& total, const RppsRates& rates, double ceiling, NextSeq& nextSeq) {
  // Names the row in the run's report, e.g. "FP 0102FN 20240105".
  const std::string subject = "FP " + group.juncao + " " + group.dtemisfpag;
  return db::handleRowFault<std::exception>([&] {
    // Set before building the SQL, since insertSql takes the column and parameter lists from the
    // context, which keeps them afterwards.
    ctx.linha = kRppsColumns;
    ctx.linha2 = kRppsParameters;

    // Taken inside the handler, so a failing MAX(SEQ) read drops this row and is reported like a
    // refused insert.
    const std::int64_t seq = nextSeq.take(ctx);

    const sim::Competence competence(year, month);
    const std::string am = competence.am();
    db::Statement& insert = ctx.simStatement(insertSql(ctx.linha, ctx.linha2));
    insert.setInteger("PARSEQ", seq);
    insert.setText("PARAM", am);
    insert.setText("PARTPDOCUMENT", "958");
    insert.setText("PARCDTCMCE", ctx.args().codTCM());
    insert.setText("PARDTVERORCA", competence.dtVerOrca());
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
    // A row refused by the key, e.g. the same month run again, gives false and is counted without
    // a message.
    const bool stored = tryInsert(ctx, insert, "SIMFP", subject);
    // Only a stored row advances the counter, so a refused row's number goes to the next row.
    if (stored) nextSeq.stored(seq);
    return stored;
  }, [&](const std::exception& e) {
    // Reading SEQ or preparing the row failed: dropped without a message, as a
    // refused row is, but counted with its reason.
    reportUnwrittenRow(ctx, "SIMFP", subject, e);
    return false;
  });
}

}  // namespace gen::totals
