// The active events of the month's event table (the run's prepared list), as the
// payroll-item steps read them: one look-up per event code, kept for the call.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace gen {

class MemoryTable;

// What the item steps read of one event. A code the list does not hold (an inactive
// or missing event, or one active only in an extra payroll's own table) reads as an
// event with no values: filed, no nature, no class flag, no fixed number, and 0 for
// both indicators.
struct EventInfo {
  bool found = false;
  bool doNotSend = false;  // NAO_ENVIAR "T"
  std::string natureza;    // "P" earning, "D" deduction
  std::string flags;       // second character: the class
  std::string codTcm;      // a number fixed by hand
};

// The two indicators that only the rows of competences after 2014 carry.
struct EventIndicators {
  std::int64_t deductibility = 0;  // DEDUTIBIITEM
  std::int64_t retroactive = 0;    // PGTORETROATIVO
};

class EventList {
 public:
  // list: the run's set of active events (must outlive this object).
  explicit EventList(const MemoryTable& list) : list_(list) {}

  // The event whose CODIGO equals code exactly. A list without one of the columns
  // read throws std::runtime_error (the run stops with it).
  const EventInfo& find(const std::string& code);

  // The event's DEDUTIBIITEM and PGTORETROATIVO (0 when the list does not hold code),
  // read only when a row of a competence after 2014 is written, so that an older
  // table without them serves the years that do not read them. A list without them
  // throws std::runtime_error, values that are not integers db::ConversionError.
  const EventIndicators& indicators(const std::string& code);

 private:
  const MemoryTable& list_;
  std::unordered_map<std::string, EventInfo> memo_;
  std::unordered_map<std::string, EventIndicators> indicatorMemo_;
};

}  // namespace gen
