/*
 * Turns one refused row into a Portuguese sentence that names the table, column and value and says
 * what to fix. explainRefusal reads the error's codes and arguments. It first tries the cases that
 * need only the bound parameters: a required column and a value of the wrong kind. Only for key,
 * length and range errors does it read the table's columns and keys through TableCatalogue. Each
 * helper returns a full sentence ending in kRegenerate, or nullopt when no parameter matches, and
 * then the general sentence is used. A shape that was read is kept by table name and reused on
 * later refusals.
 */
#include "sim_rows/refusal_explanation.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "text/text.h"
#include "fb/row_fault.h"

namespace gen {

namespace {

// Starts with a blank because it is appended directly after a sentence's last word.
const char* const kRegenerate = " e gere o mês de novo.";

std::string trimmed(const std::string& s) { return text::trim(s); }

// A value as an operator reads it: quoted, converted for display, cut when very long.
std::string shownText(const std::string& value) {
  constexpr std::size_t kMost = 120;
  // The cut happens on the raw value before display conversion, and the ellipsis goes inside the
  // closing quote only when the value was cut.
  const std::string shown = text::forDisplay(value.size() > kMost ? value.substr(0, kMost) : value);
  return "\"" + shown + (value.size() > kMost ? "…\"" : "\"");
}

// A number with a decimal comma and no exponent, up to six decimals ("400,25", "3000000000").
std::string shownNumber(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6f", value);
  std::string s = buffer;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

// The column a parameter writes, or the parameter itself when no column is known.
std::string columnOf(const db::BoundParameter& p) { return p.column.empty() ? "parâmetro " + p.name : p.column; }

// Parameters with no column are skipped, so an empty column name never matches. The first match
// wins.
const db::BoundParameter* parameterOfColumn(const std::vector<db::BoundParameter>& parameters,
                                            const std::string& column) {
  for (const db::BoundParameter& p : parameters)
    if (!p.column.empty() && p.column == column) return &p;
  return nullptr;
}

std::string general(const std::string& table) {
  return table + ": o banco de dados recusou a linha (veja o detalhe). Se o detalhe indicar um dado da folha, "
                 "corrija-o no cadastro" + std::string(kRegenerate) + " Se não, chame o suporte.";
}

// The name in the last pair of double quotes of a status argument ("SIMAP"."NOMEMAE").
std::string lastQuoted(const std::string& argument) {
  // A quote at index 0 is rejected before close - 1 is computed. With no quote, or only one, the
  // whole argument is returned.
  const std::size_t close = argument.rfind('"');
  if (close == std::string::npos || close == 0) return argument;
  const std::size_t open = argument.rfind('"', close - 1);
  if (open == std::string::npos) return argument;
  return argument.substr(open + 1, close - open - 1);
}

// Reports the first text parameter longer than its column. The width comes from the catalogue's
// CHAR or VARCHAR length. When the catalogue does not know the column, as with an unread shape, it
// comes from the parameter's described length. A known column of another type gives width 0 and is
// skipped.
std::optional<std::string> textTooLong(const TableShape& shape, const std::string& table,
                                       const std::vector<db::BoundParameter>& parameters) {
  for (const db::BoundParameter& p : parameters) {
    if (p.kind != db::BoundParameter::Kind::Text) continue;
    const db::CatalogueColumn* c = p.column.empty() ? nullptr : shape.column(p.column);
    std::size_t width = 0;
    if (c && (c->type == db::kCharType || c->type == db::kVarcharType))
      width = static_cast<std::size_t>(c->length);
    else if (!c && p.described.kind == db::ColumnKind::Text)
      width = p.described.length;
    // The database drops blanks past the column's end: only what is left can be too long.
    const std::string value = text::trimRight(p.text);
    // For example, "ABC  " bound to CHAR(2) trims to "ABC": 3 is greater than 2, so it is
    // reported. "ANA" plus trailing blanks fits VARCHAR(10).
    if (width == 0 || value.size() <= width) continue;
    return table + ", coluna " + columnOf(p) + ": o valor " + shownText(value) + " tem " +
           std::to_string(value.size()) + " caracteres e a coluna aceita " + std::to_string(width) +
           ". Corrija-o na folha com até " +
           std::to_string(width) + " caracteres" + kRegenerate;
  }
  return std::nullopt;
}

// The largest value an exact column's storage holds (SMALLINT, INTEGER, BIGINT scaled).
double storedLimit(const db::CatalogueColumn& c) {
  // A negative scale shrinks the limit. SMALLINT with scale -2 holds 32767 × 0.01 = 327.67.
  const double stored = c.type == db::kSmallintType ? 32767.0 : c.type == db::kIntegerType ? 2147483647.0 : 9223372036854775807.0;
  return stored * std::pow(10.0, c.scale);
}

// The largest value its declared digits allow; the storage's limit when none are declared.
double declaredLimit(const db::CatalogueColumn& c) {
  if (c.precision <= 0) return storedLimit(c);
  // For NUMERIC(4,2) stored with scale -2, the limit is min(327.67, 10^2 − 10^-2) = 99.99.
  return std::min(storedLimit(c), std::pow(10.0, c.precision + c.scale) - std::pow(10.0, c.scale));
}

// Null parameters and text that does not parse give nullopt, so numberTooLarge skips them instead
// of failing.
std::optional<double> numberOf(const db::BoundParameter& p) {
  if (p.kind == db::BoundParameter::Kind::Number) return p.number;
  if (p.kind != db::BoundParameter::Kind::Text) return std::nullopt;
  try {
    return db::parseNumber(p.text);
  } catch (const db::ConversionError&) {
    return std::nullopt;
  }
}

std::string digitsOf(const db::CatalogueColumn& c) {
  // With no declared precision the storage limit is shown: INTEGER gives "até 2147483647".
  if (c.precision <= 0) return "até " + shownNumber(storedLimit(c));
  std::string s = "até " + std::to_string(c.precision) + " dígitos";
  if (c.scale < 0) s += ", " + std::to_string(-c.scale) + " depois da vírgula";
  // The scale is shown negated, so scale -2 on precision 4 reads "NUMERIC(4,2)".
  return s + " (NUMERIC(" + std::to_string(c.precision) + "," + std::to_string(-c.scale) + "))";
}

// The outer loop runs every parameter against the storage limit before any against the declared
// limit. A value the storage cannot hold is therefore named even when an earlier parameter only
// exceeds its digits. Only SMALLINT, INTEGER and BIGINT columns are checked, and fabs makes
// negative values count too.
std::optional<std::string> numberTooLarge(const TableShape& shape, const std::string& table,
                                          const std::vector<db::BoundParameter>& parameters) {
  // The database refuses what the storage cannot hold: that value first; then one
  // beyond the declared digits.
  for (double (*limit)(const db::CatalogueColumn&) : {&storedLimit, &declaredLimit})
    for (const db::BoundParameter& p : parameters) {
      const db::CatalogueColumn* c = p.column.empty() ? nullptr : shape.column(p.column);
      if (!c || (c->type != db::kSmallintType && c->type != db::kIntegerType && c->type != db::kBigintType)) continue;
      const std::optional<double> value = numberOf(p);
      if (!value || std::fabs(*value) <= limit(*c)) continue;
      return table + ", coluna " + c->name + ": o valor " + shownNumber(*value) + " não cabe na coluna, que aceita " +
             digitsOf(*c) + ". Confira o valor na folha; se estiver certo, peça ao suporte que aumente a coluna" +
             kRegenerate;
    }
  return std::nullopt;
}

std::string repeatedKey(const TableShape& shape, const std::string& table,
                        const std::vector<db::BoundParameter>& parameters, const db::Error& error) {
  // The first argument, trimmed, is taken as the constraint or index name. With no argument the
  // sentence says only "a chave".
  const std::string name = error.arguments().empty() ? std::string() : trimmed(error.arguments().front());
  const db::UniqueKey* key = name.empty() ? nullptr : shape.key(name);
  std::string which = name.empty() ? std::string("a chave") : "a chave " + name;
  // The columns and values are listed only when the catalogue knows the key, for example "PK_SIMX
  // (AM "202401", CPF "12345678901")".
  if (key) {
    std::string values;
    for (const std::string& column : key->columns) {
      values += values.empty() ? "" : ", ";
      const db::BoundParameter* p = parameterOfColumn(parameters, column);
      values += column;
      if (p && p->kind == db::BoundParameter::Kind::Null) values += " vazio";
      else if (p) values += " " + shownText(p->text);
    }
    which += " (" + values + ")";
  }
  return table + ": já existe uma linha com " + which +
         ". O registro está repetido: confira no cadastro da folha se ele aparece duas vezes" + kRegenerate;
}

std::string requiredColumn(const std::string& table, const db::Error& error) {
  std::string column;
  for (const std::string& a : error.arguments())
    if (a.find('"') != std::string::npos || a.find('.') != std::string::npos) {
      column = lastQuoted(a);
      break;
    }
  // Falls back to the first argument. With no arguments the column stays empty in the sentence.
  if (column.empty() && !error.arguments().empty()) column = lastQuoted(error.arguments().front());
  return table + ", coluna " + column + ": a coluna é obrigatória e ficou sem valor. Preencha o dado no cadastro da folha" +
         kRegenerate;
}

std::optional<std::string> wrongKind(const std::string& table, const std::vector<db::BoundParameter>& parameters,
                                     const db::Error& error) {
  for (const std::string& value : error.arguments())
    for (const db::BoundParameter& p : parameters) {
      // Only text sent to a column whose described kind is not text can be the wrong kind.
      if (p.kind != db::BoundParameter::Kind::Text || p.described.kind == db::ColumnKind::Text) continue;
      // An exact match or a match after trimming both sides, because the error's argument may
      // carry different blanks.
      if (p.text != value && trimmed(p.text) != trimmed(value)) continue;
      const char* kind = p.described.kind == db::ColumnKind::Date      ? "uma data válida"
                         : p.described.kind == db::ColumnKind::Integer ? "um número inteiro"
                                                                       : "um número";
      return table + ", coluna " + columnOf(p) + ": o valor " + shownText(p.text) + " não é " + kind +
             ". Corrija-o no cadastro da folha" + kRegenerate;
    }
  return std::nullopt;
}

}  // namespace

// Linear search. The first column with that exact name wins, and a missing name gives nullptr.
const db::CatalogueColumn* TableShape::column(const std::string& name) const {
  for (const db::CatalogueColumn& c : columns)
    if (c.name == name) return &c;
  return nullptr;
}

// The error may name the constraint or the index, so a key matches on either.
const db::UniqueKey* TableShape::key(const std::string& constraintOrIndex) const {
  for (const db::UniqueKey& k : keys)
    if (k.constraint == constraintOrIndex || k.index == constraintOrIndex) return &k;
  return nullptr;
}

// Shapes are cached by table name, and later calls return the stored one. std::map keeps the
// returned reference valid as other tables are added.
const TableShape& TableCatalogue::shape(db::Connection& connection, const std::string& table) {
  auto known = tables_.find(table);
  if (known != tables_.end()) return known->second;
  TableShape shape;
  shape.columns = db::readColumns(connection, table);
  shape.keys = db::readUniqueKeys(connection, table);
  // A key with no columns is dropped, so repeatedKey never prints an empty value list.
  std::erase_if(shape.keys, [](const db::UniqueKey& key) { return key.columns.empty(); });
  // The shape is stored only after both reads succeed, so a failed read stores nothing and is
  // tried again on the next refusal.
  return tables_.emplace(table, std::move(shape)).first->second;
}

std::string explainRefusal(TableCatalogue& catalogue, db::Connection& connection, const std::string& table,
                           const std::vector<db::BoundParameter>& parameters, const db::Error& error) {
  // An error with no codes did not come from the engine's status vector, so it is treated as a
  // failure to build the row.
  if (error.codes().empty()) return explainFailure(table, error);
  const bool required = error.has(db::kNotValid) || error.has(db::kNotValidFor);
  const bool tooLong = error.has(db::kStringTruncation);
  const bool tooLarge = error.has(db::kNumericOutOfRange);
  const bool arithmetic = error.has(db::kArithmetic);
  if (required && !error.arguments().empty()) {
    const std::string& value = error.arguments().back();
    // A not-valid error counts as a required column only when its last argument mentions null. Any
    // other not-valid error, such as a failed check, falls through to the general sentence.
    if (value.find("null") != std::string::npos) return requiredColumn(table, error);
  }
  if (error.has(db::kConversion))
    if (auto told = wrongKind(table, parameters, error)) return *told;
  // The catalogue is read only for the kinds of error that need columns or keys. Everything else
  // gets the general sentence right away.
  if (!error.isKeyViolation() && !tooLong && !tooLarge && !arithmetic) return general(table);
  // Lives until return, so read can point at it.
  const TableShape unknown;
  const TableShape* read = &unknown;
  db::handleRowFault<db::Error>([&] {
    read = &catalogue.shape(connection, table);
  }, [&](const db::Error&) {
    // the system tables could not be read: the parameters' described types still tell
  });
  const TableShape& shape = *read;
  if (error.isKeyViolation()) return repeatedKey(shape, table, parameters, error);
  // An arithmetic error without an out-of-range code is tried as a text length first and then as a
  // number. Out-of-range alone goes straight to numbers.
  if (tooLong || (arithmetic && !tooLarge))
    if (auto told = textTooLong(shape, table, parameters)) return *told;
  if (tooLarge || arithmetic)
    if (auto told = numberTooLarge(shape, table, parameters)) return *told;
  return general(table);
}

std::string explainFailure(const std::string& table, const std::exception& failure) {
  // A conversion error means a payroll value could not be turned into a number or date. Every
  // other failure gets the reading-failed sentence.
  if (dynamic_cast<const db::ConversionError*>(&failure))
    return table + ": um valor da folha não é um número ou uma data válida (veja o detalhe). Corrija-o no cadastro "
                   "da folha" + std::string(kRegenerate);
  return table + ": a linha não foi montada porque a leitura da folha falhou (veja o detalhe). Se o detalhe indicar "
                 "um dado da folha, corrija-o no cadastro" + std::string(kRegenerate) + " Se não, chame o suporte.";
}

}  // namespace gen
