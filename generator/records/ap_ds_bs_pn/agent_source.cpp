/*
 * Builds the agent and count queries over the suffixed payroll tables, opens the agent query and
 * reads its current row into an AgentRecord. The constructor resolves each column once into
 * columns_, in the order of kTextColumns, then kDateColumns, then NUMDEPSF. current() walks
 * columns_ in that same order, so those lists and the pointer arrays in current() must stay
 * aligned. open() is the only way to get a source: it either returns one standing on its first row
 * or shows messages and throws RunStopped. Callers then alternate current() and next(), and
 * countAgents runs a separate count statement.
 */
#include "records/ap_ds_bs_pn/agent_source.h"

#include <array>

#include "fb/error.h"
#include "fb/row_fault.h"
#include "run/run_context.h"
#include "text/text.h"

namespace gen {

namespace {

// Shown alone when the agent query cannot be built or opened, and again after kNoAgents when the
// query returns no row.
const char* const kNoAgentQuery = "Impossível geração do < AP >.";
const char* const kNoAgents = "Impossível geração do < AP >. Falta de dados;";

// Puts a newline between lines and none at either end; an empty list gives an empty string.
std::string joinLines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& line : lines) {
    if (!out.empty()) out += '\n';
    out += line;
  }
  return out;
}

// Text columns, then date columns, then NUMDEPSF, in AgentRecord's order.
constexpr std::array kTextColumns = {"CDSECRETA",  "CDSETOR",    "CPF",        "SISTEMA",   "NUMDECRETO", "FUNCAO",
                                     "CLASSE",     "NIVEL",      "HORTRAB",    "tribunal",  "ESTRANGEIRO",
                                     "PISPASEP",   "fecfolha",   "TIPDECRETO", "TIPAMPARO", "NUMAMPARO",
                                     "MATRICULA",  "IDENTIDADE", "ORGAOIDENT", "TITELEITOR", "ESTCIVIL",
                                     "GRINSTR",    "SEXO",       "NOME",       "NOMEMAE",   "NOMEPAI",
                                     "ENDERECO",   "BAIRRO",     "CIDADE",     "UF",        "CEP",
                                     "FONE",       "NOMECARGO"};
constexpr std::array kDateColumns = {"DTDECRETO", "DATAMPARO", "PUBAMPARO", "DTPOSSE", "DTADMISSAO", "DTNASC"};

}  // namespace

// The suffix enters the text only through tableName, and the filter values through text::quoted.
// The department and bond-type filters are subqueries over RVQ006 and CFG_VINC, and the result is
// ordered by registration.
std::string agentQueryText(const std::string& suffix) {
  const std::string t = text::quoted("T"), f = text::quoted("F"), s = text::quoted("S");
  return joinLines({
      "SELECT P.*,    ",
      "       F.ATIVO, ",
      "       C.CARGO AS NOMECARGO ",
      "  FROM " + tableName("RVQ001", suffix) + " P ",
      " INNER JOIN " + tableName("RVQDXX02", suffix) + " F ON (P.MATRICULA = F.MATRICULA)",
      " INNER JOIN " + tableName("RVQ005", suffix) + " C ON (C.CODIGO = P.FUNCAO)",
      " WHERE (F.ATIVO = " + t + ")",
      "   AND (P.TCM = " + f + ")  ",
      "   AND (CDSECRETA||CDSETOR IN (SELECT CDSECRETA || CDSETOR FROM " + tableName("RVQ006", suffix) +
          " WHERE NAOENVTRIB = " + f + "))",
      "   AND (SISTEMA IN (SELECT ID_VINCULO FROM " + tableName("CFG_VINC", suffix) + " WHERE STATUS_SIM = " + s +
          ")) ORDER BY P.MATRICULA",
  });
}

// Selects from RVQ001 the registrations that lie in a filtered subquery, so the total comes back
// in the single column TOTREC that countAgents reads.
std::string agentCountText(const std::string& suffix) {
  const std::string t = text::quoted("T"), f = text::quoted("F"), s = text::quoted("S");
  return joinLines({
      "SELECT COUNT(MATRICULA) AS TOTREC ",
      "  FROM " + tableName("RVQ001", suffix),
      " WHERE MATRICULA IN (SELECT P.MATRICULA ",
      "                       FROM " + tableName("RVQ001", suffix) + " P ",
      "                      INNER JOIN " + tableName("RVQDXX02", suffix) + " F ON(P.MATRICULA = F.MATRICULA) ",
      "                      WHERE (F.ATIVO = " + t + ") ",
      "                        AND (P.TCM = " + f + ")   ",
      "                        AND (CDSECRETA||CDSETOR IN (SELECT CDSECRETA || CDSETOR FROM " +
          tableName("RVQ006", suffix) + " WHERE NAOENVTRIB = " + f + ")) ",
      "   AND (SISTEMA IN (SELECT ID_VINCULO FROM " + tableName("CFG_VINC", suffix) + " WHERE STATUS_SIM = " + s +
          ")) ORDER BY P.MATRICULA)",
  });
}

// Only open() calls this, with a statement not yet opened, so the positions are taken before
// openFirst runs.
AgentSource::AgentSource(db::Statement statement) : query_(std::move(statement)) {
  // Looked up once; a missing one fails where a rule reads it (AgentRecord).
  for (const char* name : kTextColumns) columns_.emplace_back(query_, name);
  // Date columns take positions 33 to 38, after the 33 text columns.
  for (const char* name : kDateColumns) columns_.emplace_back(query_, name);
  // NUMDEPSF ends at position 39, the one current() reads after both loops.
  columns_.emplace_back(query_, "NUMDEPSF");
}

AgentSource AgentSource::open(RunContext& ctx, const std::string& suffix) {
  // An unsafe suffix is refused with its own message before the query is built.
  const std::string sql = agentQueryText(suffix);
  // No default constructor is shown for AgentSource, so the source built inside the handler is
  // kept in an optional and moved out at the end.
  std::optional<AgentSource> source;
  bool empty = false;
  // Building the statement and opening it both run inside the handler, so either one failing shows
  // kNoAgentQuery once and stops the run.
  db::handleRowFault<std::exception>([&] {
    source.emplace(AgentSource(db::Statement(ctx.payroll(), sql)));
    // openFirst returning false means the query opened but has no row; the flag carries that out
    // of the handler so the empty case is dealt with after it.
    empty = !source->query_.openFirst();
  }, [&](const std::exception&) {
    ctx.ui().showMessage(kNoAgentQuery, "Error", Icon::Error);
    throw RunStopped();
  });
  if (empty) {
    // The stop passes through the handler of a failed query: both messages, in order.
    ctx.ui().showMessage(kNoAgents, "Error", Icon::Error);
    ctx.ui().showMessage(kNoAgentQuery, "Error", Icon::Error);
    throw RunStopped();
  }
  // Reached only when the query stands on a row, so source is set.
  return std::move(*source);
}

// Fills a fresh record from the current row. The counter c advances through columns_ in the
// constructor's order, so text slot k reads columns_[k] and date slot k reads columns_[33 + k].
AgentRecord AgentSource::current() const {
  AgentRecord a;
  db::ColumnValue<std::string>* texts[] = {&a.cdSecreta,  &a.cdSetor,    &a.cpf,        &a.sistema,   &a.numDecreto, &a.funcao,
                          &a.classe,     &a.nivel,      &a.horTrab,    &a.tribunal,  &a.estrangeiro,
                          &a.pisPasep,   &a.fecFolha,   &a.tipDecreto, &a.tipAmparo, &a.numAmparo,
                          &a.matricula,  &a.identidade, &a.orgaoIdent, &a.titEleitor, &a.estCivil,
                          &a.grInstr,    &a.sexo,       &a.nome,       &a.nomeMae,   &a.nomePai,
                          &a.endereco,   &a.bairro,     &a.cidade,     &a.uf,        &a.cep,
                          &a.fone,       &a.nomeCargo};
  // Checks only the counts: swapping two entries in either list still compiles and puts values
  // into the wrong fields.
  static_assert(std::size(texts) == kTextColumns.size());
  db::ColumnValue<std::optional<db::DateTime>>* dates[] = {&a.dtDecreto, &a.datAmparo, &a.pubAmparo,
                                          &a.dtPosse,   &a.dtAdmissao, &a.dtNasc};
  static_assert(std::size(dates) == kDateColumns.size());
  std::size_t c = 0;
  // text() is given the statement and builds the ColumnValue itself, including the case of a
  // missing column.
  for (db::ColumnValue<std::string>* t : texts) *t = columns_[c++].text(query_);
  for (db::ColumnValue<std::optional<db::DateTime>>* d : dates) {
    // A negative index marks a column the statement lacks. The record then holds a missing value
    // carrying at.missing, so the failure appears only where a rule reads that field.
    const db::ColumnPosition& at = columns_[c++];
    *d = at.index < 0 ? db::ColumnValue<std::optional<db::DateTime>>::missing(at.missing)
                      : db::ColumnValue<std::optional<db::DateTime>>(query_.asDate(at.index));
  }
  const db::ColumnPosition& numDep = columns_[c];
  if (numDep.index < 0) {
    a.numDepSf = db::ColumnValue<std::optional<std::int64_t>>::missing(numDep.missing);
  } else {
    // A NUMDEPSF value that does not convert becomes an empty optional instead of failing the
    // read. A missing NUMDEPSF column stays a missing value, which is a different case.
    try {
      a.numDepSf = std::optional<std::int64_t>(query_.asInteger(numDep.index));
    } catch (const db::ConversionError&) {
      a.numDepSf = std::optional<std::int64_t>();
    }
  }
  return a;
}

bool AgentSource::next() { return query_.next(); }

// Opens a new statement on each call; with no row the result is 0, otherwise TOTREC read as an
// integer.
long long countAgents(RunContext& ctx, const std::string& suffix) {
  db::Statement count(ctx.payroll(), agentCountText(suffix));
  return count.openFirst() ? count.asInteger("TOTREC") : 0;
}

}  // namespace gen
