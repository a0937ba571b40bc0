// The competence month of the court's records: the year and month of the command
// line as texts (not checked: a run takes them as they are typed), and the texts and
// year rules every record, the export and the check derive from them.
#pragma once

#include <string>

namespace gen::sim {

class Competence {
 public:
  // year "2024", month "01", as given.
  Competence(std::string year, std::string month) : year_(std::move(year)), month_(std::move(month)) {}

  const std::string& year() const { return year_; }
  const std::string& month() const { return month_; }

  // AM, and DTCOMPFPAG and DTREFDOC: year + month ("202401").
  std::string am() const { return year_ + month_; }
  // DTVERORCA, the budget version: year + "00" ("202400").
  std::string dtVerOrca() const { return year_ + "00"; }
  // The form the accounting files give a competence in: month + year ("012024").
  std::string monthYear() const { return month_ + year_; }
  // The month's last day, yyyymmdd: year + month + the day (31 when year or month does
  // not read as a number, or the month is not 1 to 12).
  std::string lastDay() const;

  // Years after 2014 (compared as texts, as the rules compare them): the AF and FP
  // rows carry the RPPS columns and the AF rows the item indicators.
  bool carriesRpps() const { return year_ > "2014"; }
  // Years after 2015 (compared as texts): a CR act without a type takes the decree's.
  bool fallsBackToDecreeType() const { return year_ > "2015"; }

 private:
  std::string year_, month_;
};

// Days in month m (1 to 12) of year y, by the Gregorian calendar.
int daysInMonth(int y, int m);

}  // namespace gen::sim
