// Kind and class of a remuneration item in the catalogue (IR), from its event's FLAGS
// (first character: "1" remuneration, "2" deduction; second: the class) and NATUREZA
// ("P" earning, "D" deduction).
#pragma once

#include <string>
#include <string_view>

namespace gen {

// "R" when FLAGS begins with "1", else "D" when with "2", else "R" for NATUREZA "P",
// "D" for NATUREZA "D"; otherwise empty text.
std::string catalogueItemKind(std::string_view flags, std::string_view natureza);

// For kind "R": the second character of FLAGS when it is there and not blank, else
// "O". Any other kind: empty text.
std::string catalogueItemClass(std::string_view kind, std::string_view flags);

}  // namespace gen
