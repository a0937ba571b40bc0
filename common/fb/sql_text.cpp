/*
 * Reads statement text with no SQL parser. scan() steps over quoted runs and comments and passes
 * every other position to a callback, which returns where to resume. toPositional and words build
 * on scan. writtenTable and writtenTables read the upper-cased word list. writtenColumns uses a
 * separate tokenizer that keeps quoted identifiers as words and parameters as tokens, and counts
 * parameter tokens in the same left-to-right order in which toPositional numbers its "?" marks. No
 * state is kept between calls.
 */
#include "fb/sql_text.h"

#include <algorithm>

#include "text/text.h"

namespace db::sql {

namespace {

// A word begins with a letter or underscore. Digits and '$' may follow, so "rdb$database" is one
// word and ":1" is not a parameter.
bool isWordStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isWordChar(char c) { return isWordStart(c) || (c >= '0' && c <= '9') || c == '$'; }

// Calls onCode(pos) for each character outside quotes and comments and returns the
// length of the skipped run for quotes/comments. Shared by the three readers.
template <typename OnCode>
void scan(std::string_view s, OnCode onCode) {
  std::size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    // Single-quoted texts and double-quoted identifiers are skipped alike. A doubled quote inside
    // is an escaped quote, so 'it''s :no' stays one run.
    if (c == '\'' || c == '"') {
      std::size_t j = i + 1;
      while (j < s.size()) {
        if (s[j] == c) {
          if (j + 1 < s.size() && s[j + 1] == c) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      // For an unterminated quote, j reaches the end, so i moves past it and the loop stops.
      i = j + 1;
      continue;
    }
    // The newline that ends a "--" comment is then handed to onCode as code.
    if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      while (i < s.size() && s[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      std::size_t end = s.find("*/", i + 2);
      // An unterminated block comment swallows the rest of the text.
      i = end == std::string_view::npos ? s.size() : end + 2;
      continue;
    }
    // onCode must return a position greater than i, otherwise the loop would never advance.
    i = onCode(i);
  }
}

}  // namespace

// Copies the text in pieces: copied marks the first input character not yet written. Each
// parameter writes the gap before its colon and then a '?', and skips the name. For "where a = :x
// or b = :X", both names become "X" at two offsets.
Positional toPositional(std::string_view sql) {
  Positional out;
  out.text.reserve(sql.size());
  std::size_t copied = 0;
  // In an EXECUTE BLOCK only the input list before the top-level AS takes parameters:
  // in its body ":NAME" is a reference to a variable and stays as written.
  const std::vector<std::string> leading = words(sql.substr(0, std::min<std::size_t>(sql.size(), 64)));
  const bool block = leading.size() >= 2 && leading[0] == "EXECUTE" && leading[1] == "BLOCK";
  bool inBody = false;
  // Counts parentheses so that an AS inside the block's declarations, such as a CAST in its input
  // list, does not begin the body.
  int depth = 0;
  bool inCondition = false;  // a WHERE, ON or HAVING came before
  scan(sql, [&](std::size_t i) -> std::size_t {
    // Returning the end finishes the scan. The body is then copied unchanged by the final append.
    if (inBody) return sql.size();
    if (sql[i] == '(') ++depth;
    if (sql[i] == ')') --depth;
    if (sql[i] == ':' && i + 1 < sql.size() && isWordStart(sql[i + 1])) {
      std::size_t j = i + 1;
      while (j < sql.size() && isWordChar(sql[j])) ++j;
      out.text.append(sql.substr(copied, i - copied));
      // This offset points into the rewritten text, not into sql.
      out.offsets.push_back(out.text.size());
      out.text.push_back('?');
      out.names.push_back(text::asciiUpper(sql.substr(i + 1, j - i - 1)));
      // inCondition is never reset, so every parameter after the first WHERE, ON or HAVING counts
      // as a look-up. "select :X from T where a = :Y" gives {false, true}.
      out.lookups.push_back(inCondition);
      copied = j;
      return j;
    }
    // Keywords are recognised here too; a quoted 'where' never reaches this step because scan
    // skips it.
    if (isWordChar(sql[i])) {  // skip whole words so "a:b" inside a name cannot start a parameter
      std::size_t j = i;
      while (j < sql.size() && isWordChar(sql[j])) ++j;
      const std::string word = text::asciiUpper(sql.substr(i, j - i));
      if (block && depth == 0 && word == "AS") inBody = true;
      if (word == "WHERE" || word == "ON" || word == "HAVING") inCondition = true;
      return j;
    }
    return i + 1;
  });
  out.text.append(sql.substr(copied));
  return out;
}

std::vector<std::string> words(std::string_view sql) {
  std::vector<std::string> out;
  scan(sql, [&](std::size_t i) -> std::size_t {
    if (!isWordChar(sql[i])) return i + 1;
    std::size_t j = i;
    while (j < sql.size() && isWordChar(sql[j])) ++j;
    // Runs that start with a digit, such as 2024, are consumed whole but not kept.
    if (isWordStart(sql[i])) out.push_back(text::asciiUpper(sql.substr(i, j - i)));
    return j;
  });
  return out;
}

std::string writtenTable(std::string_view sql) {
  std::vector<std::string> w = words(sql);
  // Past the end, at() gives an empty string, so a statement of one or two words falls through to
  // {} without indexing outside w.
  auto at = [&](std::size_t k) -> std::string { return k < w.size() ? w[k] : std::string(); };
  if (at(0) == "INSERT" && at(1) == "INTO") return at(2);
  // This has to be tested before plain UPDATE, which would otherwise return "OR".
  if (at(0) == "UPDATE" && at(1) == "OR" && at(2) == "INSERT" && at(3) == "INTO") return at(4);
  if (at(0) == "UPDATE") return at(1);
  if (at(0) == "DELETE" && at(1) == "FROM") return at(2);
  if (at(0) == "MERGE" && at(1) == "INTO") return at(2);
  return {};
}

std::vector<std::string> writtenTables(std::string_view sql) {
  std::vector<std::string> w = words(sql);
  // Outside a block there is at most one written table.
  if (w.size() < 2 || w[0] != "EXECUTE" || w[1] != "BLOCK") {
    std::string table = writtenTable(sql);
    return table.empty() ? std::vector<std::string>() : std::vector<std::string>{table};
  }
  std::vector<std::string> out;
  // Each keyword needs a following word, hence k + 1 < w.size(); the k + 2 checks cover the table
  // name.
  for (std::size_t k = 2; k + 1 < w.size(); ++k) {
    // A nested EXECUTE (a procedure, or a statement run from text) can write tables that cannot be
    // named, so the answer is empty.
    if (w[k] == "EXECUTE") return {};
    std::string table;
    if ((w[k] == "INSERT" || w[k] == "MERGE") && w[k + 1] == "INTO" && k + 2 < w.size()) table = w[k + 2];
    if (w[k] == "DELETE" && w[k + 1] == "FROM" && k + 2 < w.size()) table = w[k + 2];
    // UPDATE OR INSERT INTO is found by the INSERT INTO test at the INSERT word, so it is skipped
    // here.
    if (w[k] == "UPDATE" && w[k + 1] != "OR") table = w[k + 1];
    // Keeps the first occurrence of each table in order of appearance. Names are already
    // upper-cased, so "simaf" and "SIMAF" count once.
    if (!table.empty() && std::find(out.begin(), out.end(), table) == out.end()) out.push_back(table);
  }
  return out;
}

namespace {

// A statement read as words, parameters and single marks; quoted identifiers are
// words (without their quotes), quoted texts and comments are left out.
struct Token {
  enum class Kind { Word, Parameter, Mark } kind;
  std::string text;  // upper-cased word, or the mark
};

// Unlike scan, this keeps quoted identifiers as words with their case, and turns each quoted text
// into a single "'" mark. That way a comma inside 'x,y' cannot split a list.
std::vector<Token> tokens(std::string_view sql) {
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    if (c == '\'' || c == '"') {
      std::string inside;
      std::size_t j = i + 1;
      for (; j < sql.size(); ++j) {
        if (sql[j] == c) {
          if (j + 1 < sql.size() && sql[j + 1] == c) {
            // A doubled quote contributes a single quote character to the identifier.
            inside += c;
            ++j;
            continue;
          }
          break;
        }
        inside += sql[j];
      }
      // A quoted identifier is a word as written; a quoted text stands as one mark.
      out.push_back(c == '"' ? Token{Token::Kind::Word, std::move(inside)} : Token{Token::Kind::Mark, "'"});
      i = j + 1;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      while (i < sql.size() && sql[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      const std::size_t end = sql.find("*/", i + 2);
      i = end == std::string_view::npos ? sql.size() : end + 2;
    } else if (c == ':' && i + 1 < sql.size() && isWordStart(sql[i + 1])) {
      std::size_t j = i + 1;
      while (j < sql.size() && isWordChar(sql[j])) ++j;
      out.push_back({Token::Kind::Parameter, text::asciiUpper(sql.substr(i + 1, j - i - 1))});
      i = j;
    } else if (isWordChar(c)) {
      std::size_t j = i;
      while (j < sql.size() && isWordChar(sql[j])) ++j;
      out.push_back({Token::Kind::Word, text::asciiUpper(sql.substr(i, j - i))});
      i = j;
    } else {
      // Whitespace is dropped. Every other character is its own mark, so "||" becomes two "|"
      // marks.
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') out.push_back({Token::Kind::Mark, std::string(1, c)});
      ++i;
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> writtenColumns(std::string_view sql) {
  const std::vector<Token> t = tokens(sql);
  // One empty entry per parameter token, in order; only matched entries are filled in later.
  std::vector<std::string> columns;  // per parameter
  for (const Token& k : t)
    if (k.kind == Token::Kind::Parameter) columns.emplace_back();
  auto isWord = [&](std::size_t k, const char* w) { return k < t.size() && t[k].kind == Token::Kind::Word && t[k].text == w; };
  auto isMark = [&](std::size_t k, const char* m) { return k < t.size() && t[k].kind == Token::Kind::Mark && t[k].text == m; };
  // The items of the parenthesised list opening at k, split at its top-level commas;
  // end is set after the closing parenthesis.
  auto listAt = [&](std::size_t k, std::size_t& end) {
    // The list always starts on a "(" mark at k, so the first step raises depth to 1 and items
    // begin at k + 1.
    std::vector<std::pair<std::size_t, std::size_t>> items;  // [first, last) token ranges
    int depth = 0;
    std::size_t first = k + 1;
    for (std::size_t i = k; i < t.size(); ++i) {
      if (isMark(i, "(")) {
        ++depth;
      } else if (isMark(i, ")") && --depth == 0) {
        items.emplace_back(first, i);
        end = i + 1;
        return items;
      } else if (depth == 1 && isMark(i, ",")) {
        items.emplace_back(first, i);
        first = i + 1;
      }
    }
    // For an unclosed list, end goes to the last token and there are no items, so the callers stop
    // matching.
    end = t.size();
    return decltype(items){};
  };
  // The number a parameter gets is the count of parameter tokens before it, which is the same as
  // its position in columns.
  auto parameterNumber = [&](std::size_t k) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < k; ++i) n += t[i].kind == Token::Kind::Parameter;
    return n;
  };
  // The table name must be a single token at 2. "insert into T values (...)" has no "(" at 3, so
  // every column stays empty.
  if (isWord(0, "INSERT") && isWord(1, "INTO") && isMark(3, "(")) {
    std::size_t end = 0;
    const auto names = listAt(3, end);
    if (!isWord(end, "VALUES") || !isMark(end + 1, "(")) return columns;
    std::size_t valuesEnd = 0;
    const auto values = listAt(end + 1, valuesEnd);
    // If the counts differ, the pairing cannot be known, so all columns stay empty.
    if (values.size() != names.size()) return columns;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const auto [nFirst, nLast] = names[i];
      const auto [vFirst, vLast] = values[i];
      // Only an item made of one word and a value made of one parameter pair up. ":C || 'z'" is
      // four tokens and COALESCE(:D, 1) is six, so neither is matched.
      if (nLast - nFirst == 1 && t[nFirst].kind == Token::Kind::Word && vLast - vFirst == 1 &&
          t[vFirst].kind == Token::Kind::Parameter)
        columns[parameterNumber(vFirst)] = t[nFirst].text;
    }
  } else if (isWord(0, "UPDATE") && isWord(2, "SET")) {
    // "COL = :P" items up to the WHERE, split at commas outside parentheses.
    int depth = 0;
    std::size_t first = 3;
    // Running to i == t.size() lets the last item close when there is no WHERE.
    for (std::size_t i = 3; i <= t.size(); ++i) {
      // The boundary is decided before depth changes at i, and only counts at depth 0, so a WHERE
      // inside parentheses does not end the SET list.
      const bool end = i == t.size() || (depth == 0 && (isWord(i, "WHERE") || isWord(i, "RETURNING")));
      if (i < t.size() && isMark(i, "(")) ++depth;
      if (i < t.size() && isMark(i, ")")) --depth;
      if (!end && !(depth == 0 && isMark(i, ","))) continue;
      // Only an item of exactly three tokens, word "=" parameter, names a column. "X = X + :Y" has
      // five tokens and is skipped.
      if (i - first == 3 && t[first].kind == Token::Kind::Word && isMark(first + 1, "=") &&
          t[first + 2].kind == Token::Kind::Parameter)
        columns[parameterNumber(first + 2)] = t[first].text;
      if (end) break;
      first = i + 1;
    }
  }
  return columns;
}

}  // namespace db::sql
