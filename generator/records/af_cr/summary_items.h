// The summary columns of the payroll row that become items, with their fixed event
// codes, in the order in which they are filed: the first thirteen for every agent,
// the last nine (terminations, holidays, thirteenth salary) only in the main payroll
// for an agent with a termination in the month. There is no K6 item.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace gen {

struct SummaryItem {
  std::string_view column;
  std::string_view code;
};

inline constexpr std::array<SummaryItem, 22> kSummaryItems = {{
    {"SALARIO", "K1"},    {"VALAULAS", "K2"},  {"VALEXTRAS", "K3"},  {"VALADNOT", "K4"},  {"POGIZ", "K5"},
    {"VALFALTAS", "K7"},  {"INSS", "K8"},      {"IRRF", "K9"},       {"IMPOSTO", "W1"},   {"ISS", "W2"},
    {"VALVT", "W3"},      {"VALCS", "W4"},     {"SALFAM", "W5"},     {"AVISOPREV", "W6"}, {"FERIASPROP", "W7"},
    {"FERIASVEN", "W8"},  {"ADICFERIAS", "W9"}, {"SAL13PROP", "Y1"}, {"INSS13", "Y2"},    {"IMPOSTO13", "Y3"},
    {"IRRFFER", "Y4"},    {"IRRF13", "Y5"},
}};

inline constexpr std::size_t kItemsForEveryAgent = 13;

// Event slots COD1/VALOR1 .. COD35/VALOR35 of the payroll row.
inline constexpr int kEventSlots = 35;
// The slot that is never read.
inline constexpr int kUnreadSlot = 10;

}  // namespace gen
