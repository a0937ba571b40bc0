#include "sql_text.h"

#include <algorithm>

#include "text.h"

namespace db::sql {

namespace {

bool isWordStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isWordChar(char c) { return isWordStart(c) || (c >= '0' && c <= '9') || c == '$'; }

// Calls onCode(pos) for each character outside quotes and comments and returns the
// length of the skipped run for quotes/comments. Shared by the three readers.
template <typename OnCode>
void scan(std::string_view s, OnCode onCode) {
  std::size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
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
      i = j + 1;
      continue;
    }
    if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      while (i < s.size() && s[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      std::size_t end = s.find("*/", i + 2);
      i = end == std::string_view::npos ? s.size() : end + 2;
      continue;
    }
    i = onCode(i);
  }
}

}  // namespace

std::vector<std::string> words(std::string_view sql);

Positional toPositional(std::string_view sql) {
  Positional out;
  out.text.reserve(sql.size());
  std::size_t copied = 0;
  // In an EXECUTE BLOCK only the input list before the top-level AS takes parameters:
  // in its body ":NAME" is a reference to a variable and stays as written.
  const std::vector<std::string> leading = words(sql.substr(0, std::min<std::size_t>(sql.size(), 64)));
  const bool block = leading.size() >= 2 && leading[0] == "EXECUTE" && leading[1] == "BLOCK";
  bool inBody = false;
  int depth = 0;
  bool inCondition = false;  // a WHERE, ON or HAVING came before
  scan(sql, [&](std::size_t i) -> std::size_t {
    if (inBody) return sql.size();
    if (sql[i] == '(') ++depth;
    if (sql[i] == ')') --depth;
    if (sql[i] == ':' && i + 1 < sql.size() && isWordStart(sql[i + 1])) {
      std::size_t j = i + 1;
      while (j < sql.size() && isWordChar(sql[j])) ++j;
      out.text.append(sql.substr(copied, i - copied));
      out.offsets.push_back(out.text.size());
      out.text.push_back('?');
      out.names.push_back(text::asciiUpper(sql.substr(i + 1, j - i - 1)));
      out.lookups.push_back(inCondition);
      copied = j;
      return j;
    }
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
    if (isWordStart(sql[i])) out.push_back(text::asciiUpper(sql.substr(i, j - i)));
    return j;
  });
  return out;
}

std::string writtenTable(std::string_view sql) {
  std::vector<std::string> w = words(sql);
  auto at = [&](std::size_t k) -> std::string { return k < w.size() ? w[k] : std::string(); };
  if (at(0) == "INSERT" && at(1) == "INTO") return at(2);
  if (at(0) == "UPDATE" && at(1) == "OR" && at(2) == "INSERT" && at(3) == "INTO") return at(4);
  if (at(0) == "UPDATE") return at(1);
  if (at(0) == "DELETE" && at(1) == "FROM") return at(2);
  if (at(0) == "MERGE" && at(1) == "INTO") return at(2);
  return {};
}

std::vector<std::string> writtenTables(std::string_view sql) {
  std::vector<std::string> w = words(sql);
  if (w.size() < 2 || w[0] != "EXECUTE" || w[1] != "BLOCK") {
    std::string table = writtenTable(sql);
    return table.empty() ? std::vector<std::string>() : std::vector<std::string>{table};
  }
  std::vector<std::string> out;
  for (std::size_t k = 2; k + 1 < w.size(); ++k) {
    if (w[k] == "EXECUTE") return {};
    std::string table;
    if ((w[k] == "INSERT" || w[k] == "MERGE") && w[k + 1] == "INTO" && k + 2 < w.size()) table = w[k + 2];
    if (w[k] == "DELETE" && w[k + 1] == "FROM" && k + 2 < w.size()) table = w[k + 2];
    if (w[k] == "UPDATE" && w[k + 1] != "OR") table = w[k + 1];
    if (!table.empty() && std::find(out.begin(), out.end(), table) == out.end()) out.push_back(table);
  }
  return out;
}

}  // namespace db::sql
