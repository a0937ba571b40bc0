// A competence that the SIM tables already hold. A run stores its rows on top of what
// is there (item amounts summed into the stored rows, totals numbered after them), so
// before anything is written the run counts the month's rows and, when there are any,
// the operator chooses: replace the month, add to it, or cancel.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace db {
class Connection;
}

namespace gen {

class RunContext;

// Rows of the competence (AM) per SIM table, tables without rows included, in the
// order of the court's records (sim::records).
struct StoredMonth {
  std::string am;
  std::vector<std::pair<std::string, long>> rows;
  long total() const;
};

StoredMonth countStoredMonth(RunContext& ctx);
// The same through any connection to the body (the month check's).
StoredMonth countStoredMonth(db::Connection& sim, const std::string& am);

// The warning's text: the competence and the tables that hold rows of it, with their
// counts, and what each choice does.
std::string storedMonthWarning(const StoredMonth& stored);

// The choices of the warning, in the order of MonthChoice.
enum class MonthChoice { Replace, Add, Cancel };
const std::vector<std::string>& monthChoices();

// What a run does when the month already has rows: ask the operator (the window),
// replace or add as an option asked beforehand (--replace-month, --add-to-month), or
// stop before writing anything (a run without a window and without either option:
// nobody is there to choose, and adding unasked would double the month).
enum class StoredMonthPolicy { Ask, Replace, Add, Refuse };

// The message of a run refused by StoredMonthPolicy::Refuse: the stored counts and the
// two options.
std::string storedMonthRefusal(const StoredMonth& stored);

// Removes, in the run's transaction (undone with it when the replacement stops), what an earlier run of the competence stored:
// every row whose AM is the competence in the eight SIM tables, and the benefit marks
// that run set (STATUS_TRIB_INICIO / STATUS_TRIB_FIM "T" with AM_TRIB_INICIO /
// AM_TRIB_FIM equal to the competence go back to "G", their competence to NULL). The
// competence a mark held before it was set is not stored anywhere and cannot be
// restored. Returns the rows removed per table.
std::vector<std::pair<std::string, long>> replaceStoredMonth(RunContext& ctx);

}  // namespace gen
