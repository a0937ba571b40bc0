/*
 * Reduces version texts to a comparable rank and compares two of them. removeChars strips the
 * separators, rankOf reads the first four remaining characters as an integer and the fifth as a
 * capital letter, and isOlder orders two ranks by number and then by letter.
 */
#include "updater/version_text.h"

#include "fb/error.h"
#include "updater/update_error.h"
#include "fb/statement.h"
#include "text/text.h"

namespace updater {

std::string removeChars(std::string_view text, std::string_view set) {
  std::string result(text);
  const std::size_t originalLength = result.size();
  // The bound is the original length, so after deletions p can pass the end of the shortened text;
  // the size check skips those positions.
  for (std::size_t p = 0; p < originalLength; ++p) {
    for (char c : set) {
      if (p < result.size() && result[p] == c) result.erase(p, 1);
    }
  }
  return result;
}

VersionRank rankOf(std::string_view versionText) {
  const std::string reduced = removeChars(versionText, ".-/,");
  VersionRank rank;
  const std::string digits = reduced.substr(0, 4);
  if (!digits.empty()) {
    try {
      // A ConversionError becomes an UpdateError naming the characters read, e.g. "25X3" for
      // "25X3-A".
      rank.number = static_cast<long>(db::parseInteger(digits));
    } catch (const db::ConversionError&) {
      throw UpdateError("'" + text::forDisplay(digits) + "' não é um valor inteiro válido");
    }
  }
  if (reduced.size() >= 5) {
    const char letter = reduced[4];
    if (letter >= 'A' && letter <= 'Z') rank.letter = letter - 'A' + 1;
  }
  return rank;
}

bool isOlder(std::string_view waiting, std::string_view installed) {
  const VersionRank n = rankOf(waiting);
  const VersionRank c = rankOf(installed);
  return n.number < c.number || (n.number == c.number && n.letter < c.letter);
}

}  // namespace updater
