/*
 * Looks a tag up in kMonthTags and turns a hit on a four-character boundary into that month's
 * letter.
 */
#include "text/month_tags.h"

namespace text {

std::optional<char> monthLetter(std::string_view tag) {
  // find("") returns 0, which would read as January, so an empty tag is refused here.
  const std::size_t found = tag.empty() ? std::string_view::npos : kMonthTags.find(tag);
  if (found == std::string_view::npos || found % 4 != 0) return std::nullopt;
  return static_cast<char>('A' + found / 4);
}

}  // namespace text
