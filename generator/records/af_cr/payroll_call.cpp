/*
 * Answers the look-ups that a payroll-item call's steps make, reading the payroll database through
 * the run context's statements. Most answers are kept in an optional or map member after the first
 * query, so they are read once per call or once per key. The constructor derives the call's fixed
 * flags from the arguments, the competence and the command line, and it rejects a bad kind or
 * suffix before any statement is built. Leave, termination and gestante questions go first to
 * month-wide or year-wide sets loaded on first use, and fall back to a query for one registration
 * only when the set gives no answer.
 */
#include "records/af_cr/payroll_call.h"

#include <stdexcept>

#include "fb/error.h"
#include "run/month_dates.h"
#include "run/run_context.h"
#include "fb/statement.h"
#include "text/text.h"

namespace gen {

namespace {

// Substring test that the constructor runs on the database path; an empty needle always matches.
bool contains(const std::string& haystack, std::string_view needle) {
  return haystack.find(needle) != std::string::npos;
}

// The first row's column as text, or empty text when the statement returns no row.
std::string firstText(db::Statement& st, const char* column) {
  // The statement is closed whether or not a row came back, so the next caller of the same
  // statement starts from a closed one.
  std::string value = st.openFirst() ? st.asText(column) : std::string();
  st.close();
  return value;
}

// The agent's leaves overlapping the month, latest first; the month's first and last
// day go in as date parameters (the same instants as the quoted 'mm/dd/yyyy' texts).
std::string leaveQuery(bool onlyCode14) {
  // A leave overlaps the month when it starts on or before the first day or within the month, and
  // ends on or after the first day. With first day 01/01/2024, a leave from 20/12/2023 to
  // 05/01/2024 matches, but one that ends on 31/12/2023 does not.
  std::string sql =
      "SELECT AFASTFOLHA.CODIGO,  \n"
      "       AFASTFOLHA.DESCRICAO\n"
      "  FROM AFASTFOLHA          \n"
      " INNER JOIN RVQ017 ON (AFASTFOLHA.CODIGO = RVQ017.CODFOL)\n"
      " WHERE (RVQ017.MATRICULA = :MATRICULA)\n"
      "   AND ((RVQ017.dtinicio <= :PRIMEIRODIA) \n"
      "    OR (RVQ017.dtinicio BETWEEN :PRIMEIRODIA AND :ULTIMODIA ))\n"
      "   AND (RVQ017.dtfim >= :PRIMEIRODIA)\n";
  // The type-14 filter is added to the WHERE clause before the ORDER BY is appended.
  if (onlyCode14) sql += "   AND (AFASTFOLHA.CODIGO = '14')\n";
  return sql + " ORDER BY RVQ017.DTINICIO DESC";
}
// Both statement texts are built once, and currentLeaveCode chooses between them by onlyCode14, so
// each variant always has the same text.
const std::string kLatestLeave = leaveQuery(false);
const std::string kLeaveOfType14 = leaveQuery(true);

}  // namespace

// Members are initialised in declaration order, so args is built before competence, and competence
// before am, dtVerOrca, rppsColumns and decreeTypeFallback read it. accountingLink is true only
// for the exact text "1".
PayrollCall::PayrollCall(RunContext& context, CallArguments arguments)
    : ctx(context),
      args(std::move(arguments)),
      competence(args.year, args.month),
      am(competence.am()),
      dtVerOrca(competence.dtVerOrca()),
      accountingLink(context.args().accountingLink() == "1"),
      familyAllowanceBody(contains(context.args().databasePath(), "PM01") &&
                          contains(context.args().databasePath(), "CE1360")),
      rppsColumns(competence.carriesRpps()),
      decreeTypeFallback(competence.fallsBackToDecreeType()),
      events(context.lookups().pesqEvento),
      accounting(context) {
  // Any kind other than these three texts stops the call here, including empty text or " 0".
  if (args.kind != "0" && args.kind != "1" && args.kind != "2")
    throw std::invalid_argument("Tipo de folha inválido: \"" + args.kind + "\" (use 0, 1 ou 2) / invalid payroll kind");
  // Table names are checked here, once, before any statement of the call is built.
  tableName("", args.baseSuffix);
  tableName("", args.payrollSuffix);
}

// The answer is stored even when it is empty text, so an event table with no gestante event is not
// queried again during the call.
const std::string& PayrollCall::gestanteEventCode() {
  if (!gestanteEventCode_) {
    db::Statement& st = ctx.payrollStatement("select CODIGO from " + tableName("RVQ010", args.payrollSuffix) +
                                             " WHERE PARTEVENT = \"G\" AND STATUS = \"1\"");
    gestanteEventCode_ = firstText(st, "CODIGO");
  }
  return *gestanteEventCode_;
}

// Unlike the gestante query, this one does not filter on STATUS, so it can return an event that is
// not active.
const std::string& PayrollCall::partSEventCode() {
  if (!partSEventCode_) {
    db::Statement& st =
        ctx.payrollStatement("SELECT CODIGO FROM " + tableName("RVQ010", args.payrollSuffix) + " WHERE PARTEVENT = 'S'  ");
    partSEventCode_ = firstText(st, "CODIGO");
  }
  return *partSEventCode_;
}

// Reads the base-suffix table, not the payroll-suffix one, so an extra payroll still sees the
// month's Y9 flags.
const std::string& PayrollCall::y9Flags() {
  if (!y9Flags_) {
    db::Statement& st =
        ctx.payrollStatement("select flags from " + tableName("rvq010", args.baseSuffix) + " where codigo = 'Y9' ");
    y9Flags_ = firstText(st, "FLAGS");
  }
  return *y9Flags_;
}

bool PayrollCall::isRppsBond(const std::string& bond) {
  // The set is emplaced before the query runs, so when no bond has incidence "P" the set stays
  // empty and later calls answer false without a new query.
  if (!rppsBonds_) {
    rppsBonds_.emplace();
    db::Statement& st = ctx.payrollStatement("select ID_VINCULO from " + tableName("CFG_VINC", args.payrollSuffix) +
                                             " WHERE TPINCIDENCIA = \"P\"");
    for (st.open(); st.next();) rppsBonds_->insert(st.asText("ID_VINCULO"));
    st.close();
  }
  return rppsBonds_->count(bond) > 0;
}

// Answered from the run's in-memory set, not the database; a bond that the set lacks gives empty
// text, not an error.
std::string PayrollCall::bondIncidence(const std::string& bond) const {
  const MemoryTable& set = ctx.lookups().retIncVinculo;
  auto row = set.find({"ID_VINCULO"}, {bond});
  return row ? set.text(*row, set.column("TPINCIDENCIA")) : std::string();
}

bool PayrollCall::bondExtraFamilyAllowance(const std::string& bond) const {
  // When the context has no month bond set, no bond gets the extra family allowance.
  if (!ctx.monthBonds()) return false;
  const MemoryTable& set = *ctx.monthBonds();
  auto row = set.find({"ID_VINCULO"}, {bond});
  return row && set.text(*row, set.column("SALFAMILIA_EXTRA")) == "T";
}

const MonthLeaves& PayrollCall::monthLeaves() {
  if (!monthLeaves_) {
    // Emplaced before loading, so a month that cannot be turned into a date leaves the
    // terminations loaded and the leaves unloaded, and the load is not tried again during the
    // call.
    monthLeaves_.emplace();
    monthLeaves_->loadTerminations(ctx, args.year, args.month);
    try {
      const db::DateTime first = dateFromParts("01", args.month, args.year);
      monthLeaves_->loadLeaves(ctx, first, lastDayOfMonth(first));
    } catch (const db::ConversionError&) {
      // No month: the leaves are left to the per-agent look-ups, which say so.
    }
  }
  return *monthLeaves_;
}

std::string PayrollCall::currentLeaveCode(const std::string& registration, bool onlyCode14) {
  // The month's bounds are computed on the first call. A bad year or month throws here, before the
  // month set is used, and since firstDay_ stays unset every later call throws again.
  if (!firstDay_) {
    firstDay_ = dateFromParts("01", args.month, args.year);
    lastDay_ = lastDayOfMonth(*firstDay_);
  }
  // A code from the month set wins. An empty optional sends this agent to the single-registration
  // query, which applies the same overlap rule.
  if (auto code = monthLeaves().latestLeaveCode(registration, onlyCode14)) return *code;
  db::Statement& st = ctx.payrollStatement(onlyCode14 ? kLeaveOfType14 : kLatestLeave);
  st.setText("MATRICULA", registration);
  st.setDate("PRIMEIRODIA", *firstDay_);
  st.setDate("ULTIMODIA", *lastDay_);
  return firstText(st, "CODIGO");
}

bool PayrollCall::hasTermination(const std::string& registration) {
  // The month set answers only when it knows the agent. Otherwise CODFOL "22" is looked up by the
  // call's year and month, bound as text.
  if (auto found = monthLeaves().hasTermination(registration)) return *found;
  db::Statement& st = ctx.payrollStatement(
      "SELECT MATRICULA, CODFOL, DTINICIO, MESREF, ANOREF FROM RVQ017 WHERE (CODFOL = '22') AND (ANOREF =:ANOREF)"
      "AND (MESREF =:MESREF) AND ( MATRICULA = :MATRICULA ) ");
  st.setText("ANOREF", args.year);
  st.setText("MESREF", args.month);
  st.setText("MATRICULA", registration);
  // Only whether a row exists matters; none of its columns are read.
  const bool found = st.openFirst();
  st.close();
  return found;
}

double PayrollCall::gestanteValue(const std::string& registration, const std::string& code) {
  // The year's amounts are read once per call for the payroll suffix. A registration and event
  // that they lack falls to the direct query, which gives 0 when there is no row.
  if (!gestanteAmounts_) gestanteAmounts_ = GestanteAmounts::read(ctx.payroll(), args.payrollSuffix, args.year);
  if (const auto amount = gestanteAmounts_->amount(registration, code)) return *amount;
  db::Statement& st = ctx.payrollStatement(
      "select valor from TB_GESTANTE WHERE matricula = :MATRICULA and evento = :EVENTO and  tpfolha = :TPFOLHA "
      "and ano = :ANO");
  st.setText("MATRICULA", registration);
  st.setText("EVENTO", code);
  st.setText("TPFOLHA", args.payrollSuffix);
  st.setText("ANO", args.year);  // a number column: the database converts the text as it read the bare literal
  const double value = st.openFirst() ? st.asNumber("VALOR") : 0;
  st.close();
  return value;
}

std::string PayrollCall::departmentBudgetStatus(const std::string& secretariat, const std::string& sector) {
  // Secretariat "001" and sector "002" give "001002", which is compared with cdsecreta || cdsetor.
  // The same text is the cache key, so an empty status is cached as well.
  const std::string department = secretariat + sector;
  if (auto it = budgetStatus_.find(department); it != budgetStatus_.end()) return it->second;
  // The department's two codes go in as one text parameter, compared as text.
  db::Statement& st = ctx.payrollStatement("select STATUSORC from " + tableName("rvq006", args.payrollSuffix) +
                                           " where (status = '1') and (cdsecreta || cdsetor = :DEPARTAMENTO )");
  st.setText("DEPARTAMENTO", department);
  std::string status = firstText(st, "STATUSORC");
  return budgetStatus_.emplace(department, std::move(status)).first->second;
}

std::string PayrollCall::departmentGestStatus(const std::string& registration, const std::string& secretariat,
                                              const std::string& sector, const std::string& fallback) {
  // The stored value is the trimmed status without the fallback. The fallback is applied on each
  // return, so calls for the same key with different fallbacks each get their own.
  std::array<std::string, 3> key{registration, secretariat, sector};
  if (auto it = gestStatus_.find(key); it != gestStatus_.end()) return it->second.empty() ? fallback : it->second;
  db::Statement& st = ctx.payrollStatement(
      "SELECT l.statusorcgest \n FROM " + tableName("RVQ001", args.payrollSuffix) + " p\nINNER JOIN " +
      tableName("RVQ006", args.payrollSuffix) +
      " l ON (l.cdsecreta||l.cdsetor = p.cdsecreta||p.cdsetor)\nWHERE p.matricula = :MATRICULA\n"
      "  AND p.cdsecreta = :CDSECRETA\n  AND p.cdsetor = :CDSETOR  ");
  st.setText("MATRICULA", registration);
  st.setText("CDSECRETA", secretariat);
  st.setText("CDSETOR", sector);
  // Only the first joined row is read. An agent outside that department, or a blank status, trims
  // to empty and so returns fallback.
  const std::string& status =
      gestStatus_.emplace(std::move(key), text::trim(firstText(st, "STATUSORCGEST"))).first->second;
  return status.empty() ? fallback : status;
}

std::string PayrollCall::payrollEventClass(const std::string& code) {
  if (auto it = eventClass_.find(code); it != eventClass_.end()) return it->second;
  const std::string table = tableName("rvq010", args.payrollSuffix);
  db::Statement& st = ctx.payrollStatement(" select \n     flags \n from \n     " + table + "\n where \n     codigo = :CODIGO");
  st.setText("CODIGO", code);
  const bool found = st.openFirst();
  const std::string flags = found ? st.asText("FLAGS") : std::string();
  st.close();
  // An event that the table lacks stops the run; an event whose flags are short is not an error.
  if (!found)
    throw std::runtime_error("O evento \"" + code + "\" não está na tabela " + text::asciiUpper(table) +
                             " / event not found in the payroll's event table");
  // The class is the second character of flags: "1O" gives "O" and "2 " gives " ". Flags shorter
  // than two characters give empty text, which is cached like any other answer.
  std::string result = flags.size() > 1 ? flags.substr(1, 1) : std::string();
  return eventClass_.emplace(code, std::move(result)).first->second;
}

}  // namespace gen
