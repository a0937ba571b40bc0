// One call of the payroll-item generator: its arguments, what follows from them and
// from the command line, and the look-ups its item steps make, each prepared once per
// run and kept for the call where its answer cannot change during the run.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "records/af_cr/accounting_classes.h"
#include "fb/datetime.h"
#include "records/af_cr/event_list.h"
#include "records/af_cr/gestante_amounts.h"
#include "records/af_cr/individual_acts.h"
#include "records/af_cr/month_leaves.h"
#include "run/run_context.h"
#include "sim/competence.h"

namespace gen {

struct CallArguments {
  std::string year;           // compYear
  std::string month;          // compMonth, two digits
  std::string baseSuffix;     // the month tag
  std::string kind;           // "0" main payroll, "1" extra Y or Z, "2" extra C
  std::string payrollSuffix;  // the month tag, or the extra suffix ("AY1")
};

class PayrollCall {
 public:
  // Throws std::invalid_argument for a kind other than "0", "1", "2" or an unsafe
  // suffix.
  PayrollCall(RunContext& ctx, CallArguments args);

  RunContext& ctx;
  const CallArguments args;
  const sim::Competence competence;  // args.year and args.month
  const std::string am;            // competence.am()
  const std::string dtVerOrca;     // competence.dtVerOrca()
  const bool accountingLink;       // command-line argument 8 is "1"
  const bool familyAllowanceBody;  // the database path holds "PM01" and "CE1360"
  const bool rppsColumns;          // competence.carriesRpps()
  const bool decreeTypeFallback;   // competence.fallsBackToDecreeType()

  EventList events;              // the run's list of active events of the month
  AccountingClasses accounting;  // the ".240" file

  // The acts of concession read from the catalogue, by item code (neither SIMIR nor
  // the event tables are written during a call).
  std::map<std::string, ValorConcessoes> catalogueActs;

  // The month's individual acts (SIM_CONCESSOES), read at the call's first look-up.
  std::optional<IndividualActs> individualActs;

  // The type letter of the extra payroll: the second character of its suffix.
  char payrollTypeLetter() const { return args.payrollSuffix.size() > 1 ? args.payrollSuffix[1] : '\0'; }

  // CODIGO of the first active event of RVQ010 + PayrollSuffix marked PARTEVENT "G"
  // (the gestante event), or empty text.
  const std::string& gestanteEventCode();
  // CODIGO of the first event of RVQ010 + PayrollSuffix marked PARTEVENT "S", or empty.
  const std::string& partSEventCode();
  // FLAGS of the event "Y9" of RVQ010 + BaseSuffix, or empty text.
  const std::string& y9Flags();
  // Whether the bond type's contribution incidence in CFG_VINC + PayrollSuffix is "P".
  bool isRppsBond(const std::string& bond);
  // TPINCIDENCIA of the bond in the run's bond-incidence set, or empty text.
  std::string bondIncidence(const std::string& bond) const;
  // Whether the bond query has the bond with SALFAMILIA_EXTRA "T".
  bool bondExtraFamilyAllowance(const std::string& bond) const;

  // The leave type of the agent's latest leave overlapping the month (onlyCode14:
  // of any leave of type 14), or empty text. Year and month that make no date throw
  // db::ConversionError.
  std::string currentLeaveCode(const std::string& registration, bool onlyCode14);
  // Whether RVQ017 holds a termination (CODFOL "22") of the registration in the month.
  bool hasTermination(const std::string& registration);
  // valor of the TB_GESTANTE row of the registration, event, PayrollSuffix and year; 0
  // when there is none.
  double gestanteValue(const std::string& registration, const std::string& code);
  // STATUSORC of the department (status "1") in RVQ006 + PayrollSuffix, or empty text.
  std::string departmentBudgetStatus(const std::string& secretariat, const std::string& sector);
  // statusorcgest, trimmed, of the agent's department in RVQ001/RVQ006 + PayrollSuffix
  // when not blank; otherwise fallback. Read once per registration and department (an
  // item's two stages ask it both): the run does not write those tables.
  std::string departmentGestStatus(const std::string& registration, const std::string& secretariat,
                                   const std::string& sector, const std::string& fallback);
  // The second character of flags of the event in RVQ010 + PayrollSuffix. An event the
  // table lacks throws std::runtime_error (the run stops).
  std::string payrollEventClass(const std::string& code);

 private:
  std::optional<std::string> gestanteEventCode_, partSEventCode_, y9Flags_;
  std::optional<std::set<std::string>> rppsBonds_;
  std::map<std::string, std::string> budgetStatus_, eventClass_;
  std::map<std::array<std::string, 3>, std::string> gestStatus_;  // by registration, secretariat, sector
  std::optional<db::DateTime> firstDay_, lastDay_;
  // The month's leaves and terminations, read at the first look-up of either.
  std::optional<MonthLeaves> monthLeaves_;
  const MonthLeaves& monthLeaves();
  // The payroll's TB_GESTANTE amounts of the year, read at the first look-up.
  std::optional<GestanteAmounts> gestanteAmounts_;
};

}  // namespace gen
