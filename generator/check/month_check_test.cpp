// The month's check on a real sample body: the month as generated, the month after
// the payroll was mended as the check says, and a table of faults planted in the SIM
// tables of the mended month, each of which must be found by its own check only.
#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "records/ap_ds_bs_pn/agent_source.h"
#include "check/check_json.h"
#include "check/check_page.h"
#include "run/generation_run.h"
#include "check/month_check.h"
#include "export/export_sim_files.h"
#include "app/check_command.h"
#include "app/command_line.h"
#include "app/production_generators.h"
#include "app/report_output.h"
#include "run/run_context.h"
#include "run/run_journal.h"
#include "sample_body/sample_body.h"
#include "run/startup.h"
#include "fb/statement.h"
#include "run/testing/test_body.h"
#include "fb/testing/test_database.h"

namespace {

namespace fs = std::filesystem;
using gen::check::CheckId;
using gen::check::CheckResult;
using gen::check::Finding;

db::Connection attach(const fs::path& database) {
  return db::Connection::attach(db::testing::paramsFor(db::testing::Engine::Embedded, database));
}

void exec(db::Connection& c, const std::string& sql) {
  db::Statement st(c, sql);
  st.execute();
}

std::string queryText(db::Connection& c, const std::string& sql) {
  db::Statement st(c, sql);
  if (!st.openFirst()) throw std::runtime_error("no row: " + sql);
  return st.asText(0);
}

// The CPF of the n-th agent (by registration) whose AP row has AF rows and who is in
// no termination, benefit or pensioner row: a plain agent.
std::string plainAgentCpf(db::Connection& c, int n) {
  return queryText(c, "select CDCPFAGENT from SIMAP a where a.AM = '202401' and exists (select 1 from SIMAF f where "
                      "f.AM = a.AM and f.CDCPFAGENT = a.CDCPFAGENT) and not exists (select 1 from SIMDS d where "
                      "d.CDCPFAGENT = a.CDCPFAGENT) and not exists (select 1 from SIMBS b where b.CDCPFAGENT = "
                      "a.CDCPFAGENT) and not exists (select 1 from SIMPN p where p.CDCPFAGENT = a.CDCPFAGENT) and "
                      "(select count(*) from SIMAP x where x.CDCPFAGENT = a.CDCPFAGENT) = 1 "
                      "order by a.MATRMUNICI rows " + std::to_string(n) + " to " + std::to_string(n));
}

// A CPF of eleven digits whose check digits are wrong.
std::string brokenCpf(const std::string& cpf) {
  std::string out = cpf;
  out[10] = out[10] == '9' ? '0' : static_cast<char>(out[10] + 1);
  return out;
}

class MonthCheck : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new db::testing::TempFolder();
    sample::SampleRequest request;
    request.outDir = folder_->path() / "sample";
    request.population.agents = std::max(sample::minimumAgents(), 80);
    sample_ = new sample::SampleResult(sample::createSample(request));
    asGenerated_ = runMonth("as-generated", false, &asGeneratedRefusals_);
    mended_ = runMonth("mended", true, nullptr);
  }
  static void TearDownTestSuite() {
    delete sample_;
    delete folder_;
  }

  // A copy of the sample's database, optionally with the two payroll faults the
  // sample plants mended as the check tells (a mother's name over 40 characters, an
  // item number fixed by hand as "1234"), with the month generated in it.
  static fs::path runMonth(const std::string& name, bool mend, std::vector<gen::Refusal>* refusals) {
    const fs::path database = folder_->path() / name / sample_->database.filename();
    fs::create_directories(database.parent_path());
    fs::copy_file(sample_->database, database);
    if (mend) {
      db::Connection c = attach(database);
      exec(c, "update RVQ001JAN set NOMEMAE = substring(NOMEMAE from 1 for 40) where char_length(NOMEMAE) > 40");
      exec(c, "update RVQ010JAN set CODTCM = '' where trim(CODTCM) = '1234'");
      c.commit();
    }
    gen::testing::RecordingUi ui;
    gen::RunContext ctx(arguments(database), ui, paths::DriveMap(folder_->path()));
    gen::startUp(ctx);
    gen::ProductionGenerators generators;
    const gen::RunOutcome outcome = gen::runGeneration(ctx, generators);
    std::string shown;
    for (const auto& m : ui.messages) shown += "[" + m.caption + "] " + m.text + "\n";
    for (const std::string& e : ui.errors) shown += "[error] " + e + "\n";
    EXPECT_EQ(outcome, gen::RunOutcome::Completed) << shown;
    if (refusals) *refusals = ctx.report().refusals();
    return database;
  }

  static gen::Arguments arguments(const fs::path& database) {
    std::vector<std::string> args = sample_->generatorArguments;
    args[8] = database.string();
    return gen::Arguments(args);
  }

  // A copy of the mended month with a fault planted in its SIM tables.
  static fs::path plant(const std::string& name, const std::function<void(db::Connection&)>& fault) {
    const fs::path database = folder_->path() / name / mended_.filename();
    fs::create_directories(database.parent_path());
    fs::copy_file(mended_, database, fs::copy_options::overwrite_existing);
    db::Connection c = attach(database);
    fault(c);
    c.commit();
    return database;
  }

  static CheckResult check(const fs::path& database, std::vector<gen::Refusal> refusals = {}) {
    gen::testing::RecordingUi ui;
    gen::RunContext ctx(arguments(database), ui, paths::DriveMap(folder_->path()));
    gen::startUp(ctx);
    return gen::check::checkMonth(ctx, refusals);
  }

  static std::vector<const Finding*> problems(const CheckResult& r) {
    std::vector<const Finding*> out;
    for (const Finding& f : r.findings)
      if (f.level == gen::check::Level::Problem) out.push_back(&f);
    return out;
  }

  static std::string listed(const CheckResult& r) {
    std::string out;
    for (const Finding* f : problems(r))
      out += "  " + gen::check::checkKey(f->check) + " " + f->code + " " + f->table + " [" + f->registration + " " +
             f->cpf + " " + f->item + " " + f->group + "] " + f->field + " " + f->value + " " + f->detail + "\n";
    return out;
  }

  static inline db::testing::TempFolder* folder_ = nullptr;
  static inline sample::SampleResult* sample_ = nullptr;
  static inline fs::path asGenerated_, mended_;
  static inline std::vector<gen::Refusal> asGeneratedRefusals_;
};

TEST_F(MonthCheck, TheMendedMonthHasNoProblem) {
  CheckResult r = check(mended_);
  EXPECT_TRUE(r.clean()) << listed(r);
  EXPECT_EQ(r.competence, "202401");
  EXPECT_FALSE(r.bodyName.empty());
  EXPECT_FALSE(r.groups.empty());
  for (const gen::check::GroupTotals& g : r.groups) {
    EXPECT_EQ(g.fpRows, 1);
    EXPECT_GT(g.afRows, 0);
  }
  EXPECT_NE(gen::check::summaryText(r).find("nenhum problema"), std::string::npos);
  // No false alarm: what is said of a clean month is only what the rules produce and
  // the court will see, as warnings.
  const std::set<std::string> producedByTheRules = {"ap-without-admission", "af-amount-negative",
                                                    "payroll-type-one-letter", "af-item-without-ir-allowed",
                                                    "af-extra-payroll-without-ap"};
  for (const Finding& f : r.findings) {
    EXPECT_EQ(f.level, gen::check::Level::Warning) << f.code;
    EXPECT_TRUE(producedByTheRules.count(f.code)) << f.code << " " << f.table << " " << f.field << " " << f.value;
    EXPECT_FALSE(f.fix.empty()) << f.code;
  }
}

// --check's exit status: 0 for a month without problems, 1 for one with problems, 3
// when the check cannot finish or its page cannot be written (whatever the month).
TEST_F(MonthCheck, TheCheckCommandsStatusTellsProblemsFromACheckThatCouldNotFinish) {
  const fs::path noColumn =
      plant("status-no-column", [](db::Connection& c) { exec(c, "alter table SIMAF drop MATRICULA"); });
  const fs::path page = folder_->path() / "status-page.html";
  const fs::path unwritable = folder_->path() / "no-such-folder" / "page.html";
  struct Case {
    const char* name;
    fs::path database, page;
    int status;
  } cases[] = {
      {"clean month, page written", mended_, page, 0},
      {"month with problems, page written", asGenerated_, page, 1},
      {"clean month, page not writable", mended_, unwritable, gen::kCheckNotFinished},
      {"month with problems, page not writable", asGenerated_, unwritable, gen::kCheckNotFinished},
      {"a table the check cannot read", noColumn, page, gen::kCheckNotFinished},
  };
  for (const Case& c : cases) {
    gen::CommandLine cl;
    cl.mode = gen::CommandLine::Mode::Check;
    cl.arguments = sample_->generatorArguments;
    cl.arguments[8] = c.database.string();
    cl.checkReportFile = c.page.string();
    fs::remove(page);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = gen::runCheckCommand(cl, paths::DriveMap(folder_->path()));
    const std::string out = testing::internal::GetCapturedStdout(), err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status) << c.name << "\n" << out << err;
    if (c.status == gen::kCheckNotFinished) {
      EXPECT_FALSE(err.empty()) << c.name;
    } else {
      EXPECT_TRUE(fs::exists(page)) << c.name;
    }
  }
}

TEST_F(MonthCheck, TheMonthAsGeneratedShowsWhatTheRunLostAndWhatFollowsFromIt) {
  ASSERT_FALSE(asGeneratedRefusals_.empty());
  CheckResult r = check(asGenerated_, asGeneratedRefusals_);
  // One cause, one finding: the mother's name too long (one agent), and the item code
  // too long, refused in AF and again in CR for every agent paid the event.
  EXPECT_EQ(r.problems(CheckId::Refusals), 2) << listed(r);
  for (const gen::Refusal& refusal : asGeneratedRefusals_) {
    bool covered = false;
    for (const Finding* f : problems(r)) {
      if (f->check != CheckId::Refusals || f->table.find(refusal.table) == std::string::npos) continue;
      bool agent = refusal.subject.find(f->cpf) != std::string::npos;
      for (const gen::check::AgentRef& a : f->moreAgents) agent = agent || refusal.subject.find(a.cpf) != std::string::npos;
      covered = covered || agent;
    }
    EXPECT_TRUE(covered) << refusal.table << " " << refusal.subject << "\n" << listed(r);
  }
  EXPECT_EQ(r.problems(CheckId::Totals), 0) << listed(r);
  EXPECT_EQ(r.problems(CheckId::Values), 0) << listed(r);
  // The agent whose AP row was refused (the mother's name too long) still has items.
  std::set<std::string> crossCodes;
  for (const Finding* f : problems(r))
    if (f->check == CheckId::CrossRecords) crossCodes.insert(f->code);
  EXPECT_TRUE(crossCodes.count("agent-without-ap")) << listed(r);
  // ... and is told that its AP row was refused, with the refusal's fix.
  for (const Finding* f : problems(r))
    if (f->code == "agent-without-ap") {
      EXPECT_EQ(f->table, "SIMAF, SIMCR") << "one cause, one finding";
      EXPECT_NE(f->problem.find("foi recusado na última geração"), std::string::npos) << f->problem;
      EXPECT_NE(f->fix.find("recusa"), std::string::npos) << f->fix;
    }
  for (const Finding* f : problems(r))
    if (f->check == CheckId::Refusals) {
      EXPECT_EQ(f->code, "row-refused");
      // Both refusals are values too long: a code's fix is the event's court code, a name's is shortening it.
      if (f->field == "código do item") {
        EXPECT_NE(f->fix.find("código TCM"), std::string::npos) << f->fix;
        EXPECT_EQ(f->table, "SIMAF, SIMCR");
        EXPECT_GT(f->agentCount(), 1);
      } else {
        EXPECT_NE(f->fix.find("abrevie"), std::string::npos) << f->fix;
      }
      EXPECT_NE(f->detail.find("truncation"), std::string::npos) << f->detail;  // the database's own text
      EXPECT_EQ(f->problem.find("SIM"), std::string::npos) << f->problem;     // no table or column code
    }
  // Without a report at hand the refusals are not checked, and say so.
  const CheckResult withoutReport = [&] {
    gen::testing::RecordingUi ui;
    gen::RunContext ctx(arguments(asGenerated_), ui, paths::DriveMap(folder_->path()));
    gen::startUp(ctx);
    return gen::check::checkMonth(ctx, std::nullopt);
  }();
  EXPECT_FALSE(withoutReport.refusalsChecked);
  EXPECT_NE(gen::check::summaryText(withoutReport).find("refusals:       não verificado"), std::string::npos)
      << gen::check::summaryText(withoutReport);
}

// The stored month as a whole, judged by its rows and by the run journal: a month
// never generated, one whose rows were deleted, one without items and totals, one left
// by a stopped run, one made of two runs added together. The advice names the way to
// file it again, never a deletion by hand.
TEST_F(MonthCheck, TheStoredMonthIsJudgedByItsRowsAndTheRunsThatStoredThem) {
  const std::string journal = gen::kRunJournalTable;
  struct Case {
    const char* name;
    std::function<void(db::Connection&)> plant;  // on a copy of the mended month; none: the sample never run
    std::string code;
  } cases[] = {
      {"never generated", nullptr, "month-not-generated"},
      {"every row deleted by hand",
       [](db::Connection& c) {
         for (const char* t : {"SIMAP", "SIMDS", "SIMIR", "SIMCR", "SIMFP", "SIMAF", "SIMBS", "SIMPN"})
           exec(c, std::string("delete from ") + t + " where AM = '202401'");
       },
       "month-rows-gone"},
      {"items and totals missing",
       [](db::Connection& c) {
         for (const char* t : {"SIMCR", "SIMFP", "SIMAF"}) exec(c, std::string("delete from ") + t + " where AM = '202401'");
       },
       "month-incomplete"},
      {"left by a stopped run",
       [&](db::Connection& c) { exec(c, "update " + journal + " set RESULTADO = 'INTERROMPIDA'"); },
       "month-from-stopped-run"},
      {"two runs added together",
       [&](db::Connection& c) {
         exec(c, "insert into " + journal + " (ID, AM, INICIO, FIM, RESULTADO, ACAO, MANTIDA, GRAVADAS, SOMADAS) "
                 "select ID + 1, AM, INICIO, FIM, RESULTADO, 'SOMADA', 'S', GRAVADAS, GRAVADAS from " + journal);
       },
       "month-runs-added"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path database;
    if (c.plant) {
      database = plant(std::string("stored-") + c.code, c.plant);
    } else {
      database = folder_->path() / "never-run" / sample_->database.filename();
      fs::create_directories(database.parent_path());
      fs::copy_file(sample_->database, database, fs::copy_options::overwrite_existing);
    }
    gen::testing::RecordingUi ui;
    gen::RunContext ctx(arguments(database), ui, paths::DriveMap(folder_->path()));
    gen::startUp(ctx);
    const long long agents = gen::countAgents(ctx, ctx.args().monthTag());
    ASSERT_GT(agents, 0);
    const CheckResult r = gen::check::checkMonth(ctx, std::vector<gen::Refusal>{}, agents);
    std::vector<std::string> codes;
    for (const Finding* f : problems(r))
      if (f->check == CheckId::StoredMonth) {
        codes.push_back(f->code);
        EXPECT_NE(f->fix.find("--replace-month"), std::string::npos) << f->fix;
        EXPECT_NE(f->fix.find("Substituir"), std::string::npos) << f->fix;
      }
    EXPECT_EQ(codes, std::vector<std::string>{c.code}) << listed(r);
    EXPECT_FALSE(r.clean());
    EXPECT_EQ(gen::check::summaryText(r).find("nenhum problema"), std::string::npos);
  }
  // The month as the sample's run filed it: nothing to say about how it was stored.
  gen::testing::RecordingUi ui;
  gen::RunContext ctx(arguments(mended_), ui, paths::DriveMap(folder_->path()));
  gen::startUp(ctx);
  const CheckResult mended =
      gen::check::checkMonth(ctx, std::vector<gen::Refusal>{}, gen::countAgents(ctx, ctx.args().monthTag()));
  EXPECT_EQ(mended.problems(CheckId::StoredMonth) + mended.information(CheckId::StoredMonth), 0) << listed(mended);
}

// An amount far beyond any payroll's (1e300) makes the database's rounded sum fail:
// the check still finishes, and names the group whose total cannot be computed.
TEST_F(MonthCheck, AnAmountBeyondAnySumIsAFindingNotAFailedCheck) {
  const fs::path database = plant("amount-beyond-any-sum", [](db::Connection& c) {
    exec(c, "update SIMAF set VLITEMREMU = 1e300 where AM = '202401' and CLASSIITEM = 'O' and CDCPFAGENT = '" +
                plainAgentCpf(c, 1) + "'");
  });
  const CheckResult r = check(database);
  std::vector<std::string> totals;
  for (const Finding* f : problems(r))
    if (f->check == CheckId::Totals) totals.push_back(f->code);
  EXPECT_EQ(totals, std::vector<std::string>{"af-sum-out-of-range"}) << listed(r);
  EXPECT_FALSE(r.groups.empty());
}

struct PlantedFault {
  const char* name;
  std::function<std::string(db::Connection&)> plant;  // returns the CPF it concerns, or ""
  CheckId check;
  std::set<std::string> codes;  // every problem found has one of these codes, and the first is found
  long count;                   // problems expected
};

std::vector<PlantedFault> plantedFaults() {
  return {
      {"changed-fp-total",
       [](db::Connection& c) {
         exec(c, "update SIMFP set TTPROVORCA = TTPROVORCA + 10.5 where SEQ = (select min(SEQ) from SIMFP)");
         return std::string();
       },
       CheckId::Totals, {"fp-total-differs"}, 1},
      {"deleted-ap-row",
       [](db::Connection& c) {
         const std::string cpf = plainAgentCpf(c, 3);
         exec(c, "delete from SIMAP where CDCPFAGENT = '" + cpf + "'");
         return cpf;
       },
       CheckId::CrossRecords, {"agent-without-ap"}, 1},
      {"invalid-cpf",
       [](db::Connection& c) {
         const std::string cpf = plainAgentCpf(c, 5), broken = brokenCpf(cpf);
         for (const char* t : {"SIMAP", "SIMAF", "SIMCR"})
           exec(c, std::string("update ") + t + " set CDCPFAGENT = '" + broken + "' where CDCPFAGENT = '" + cpf + "'");
         return broken;
       },
       CheckId::Values, {"cpf-invalid"}, 1},
      {"too-long-name",
       [](db::Connection& c) {
         // A body whose agents table is wider than the court's field.
         exec(c, "alter table SIMAP alter NOMEAGENTE type varchar(80)");
         c.commit();
         const std::string cpf = plainAgentCpf(c, 7);
         exec(c, "update SIMAP set NOMEAGENTE = 'JOS\xC9 <B>&amp; DA CONCEI\xC7\xC3O PEREIRA DOS SANTOS FILHO' "
                 "where CDCPFAGENT = '" + cpf + "'");
         return cpf;
       },
       CheckId::Values, {"value-too-long"}, 1},
      {"doubled-month",
       [](db::Connection& c) {
         // A body whose payroll-totals table has no key on the group: the month run twice.
         exec(c, "alter table SIMFP drop constraint UQ_SIMFP_GROUP");
         c.commit();
         exec(c, "insert into SIMFP select (select max(SEQ) + 1 from SIMFP), AM, TPDOCUMENT, CDTCMCE, DTVERORCA, "
                 "DTCOMPFPAG, TPFOPAGAME, DTEMISFPAG, CDORGAO, CDUNIDADE, TTPROVORCA, TTDEDUCOES, TTPROVEXTR, "
                 "VLR_BASE_CP_RPPS, VLR_CONSIG_RPPS, VLR_CP_PATR_RPPS, PERC_CP_BENEF_RPPS, PERC_CP_PATR_RPPS, "
                 "VLRTETOREMUNMUNICIPAL from SIMFP where SEQ = (select max(SEQ) from SIMFP)");
         return std::string();
       },
       CheckId::Totals, {"fp-group-doubled"}, 1},
      {"af-code-without-ir",
       [](db::Connection& c) {
         const std::string code = queryText(c, "select first 1 i.CDITEMREMU from SIMIR i where i.AM = '202401' and "
                                               "exists (select 1 from SIMAF f where f.AM = i.AM and f.CDITEMREMU = "
                                               "i.CDITEMREMU) order by i.CDITEMREMU");
         exec(c, "delete from SIMIR where CDITEMREMU = '" + code + "'");
         return std::string();
       },
       CheckId::CrossRecords, {"af-item-without-ir"}, 1},
      {"concession-without-item",
       [](db::Connection& c) {
         // A concession for an item the agent was not paid in the month.
         const std::string cpf = plainAgentCpf(c, 17);
         exec(c, "update SIMCR set CDITEMREMU = '9998' where CDCPFAGENT = '" + cpf +
                     "' and CDITEMREMU = (select min(CDITEMREMU) from SIMCR where CDCPFAGENT = '" + cpf + "')");
         return cpf;
       },
       CheckId::CrossRecords, {"cr-without-af-item"}, 1},
      {"amount-past-the-court-field",
       [](db::Connection& c) {
         // One item of twenty billion, its group's total raised alike: the sums agree,
         // but neither amount fits the court's money field.
         const std::string where = "AM = '202401' and CDORGAO = '" + queryText(c, "select first 1 CDORGAO from SIMFP") +
                                   "' and CDUNIDADE = '" + queryText(c, "select first 1 CDUNIDADE from SIMFP") +
                                   "' and TPFOPAGAME = '" + queryText(c, "select first 1 TPFOPAGAME from SIMFP") +
                                   "' and DTEMISFPAG = '" + queryText(c, "select first 1 DTEMISFPAG from SIMFP") + "'";
         exec(c, "update SIMAF set VLITEMREMU = VLITEMREMU + 20000000000 where " + where +
                     " and CLASSIITEM = 'O' and CDITEMREMU = (select min(CDITEMREMU) from SIMAF where " + where +
                     " and CLASSIITEM = 'O') and CDCPFAGENT = (select min(CDCPFAGENT) from SIMAF where " + where +
                     " and CLASSIITEM = 'O' and CDITEMREMU = (select min(CDITEMREMU) from SIMAF where " + where +
                     " and CLASSIITEM = 'O'))");
         exec(c, "update SIMFP set TTPROVORCA = TTPROVORCA + 20000000000 where " + where);
         return std::string();
       },
       CheckId::Values, {"amount-too-large"}, 2},
      {"deleted-fp-row",
       [](db::Connection& c) {
         exec(c, "delete from SIMFP where SEQ = (select max(SEQ) from SIMFP)");
         return std::string();
       },
       CheckId::Totals, {"af-group-without-fp"}, 1},
      {"impossible-birth-date",
       [](db::Connection& c) {
         const std::string cpf = plainAgentCpf(c, 9);
         exec(c, "update SIMAP set DTNASCAGEN = '19870231' where CDCPFAGENT = '" + cpf + "'");
         return cpf;
       },
       CheckId::Values, {"date-impossible"}, 1},
      {"admission-after-month",
       [](db::Connection& c) {
         const std::string cpf = plainAgentCpf(c, 11);
         exec(c, "update SIMAP set DTPOSSE = '20240301' where CDCPFAGENT = '" + cpf + "'");
         return cpf;
       },
       CheckId::Values, {"admission-after-month"}, 1},
      {"invalid-pis",
       [](db::Connection& c) {
         const std::string cpf = plainAgentCpf(c, 13);
         exec(c, "update SIMAP set PISPASEP = '12345678901' where CDCPFAGENT = '" + cpf + "'");
         return cpf;
       },
       CheckId::Values, {"pis-invalid"}, 1},
      {"blank-name",
       [](db::Connection& c) {
         const std::string cpf = plainAgentCpf(c, 15);
         exec(c, "update SIMAP set NOMEAGENTE = '  ' where CDCPFAGENT = '" + cpf + "'");
         return cpf;
       },
       CheckId::Values, {"required-blank"}, 1},
  };
}

TEST_F(MonthCheck, EachPlantedFaultIsFoundByItsOwnCheckAndNamed) {
  for (const PlantedFault& fault : plantedFaults()) {
    std::string cpf;
    const fs::path database = plant(fault.name, [&](db::Connection& c) { cpf = fault.plant(c); });
    CheckResult r = check(database);
    const auto found = problems(r);
    ASSERT_FALSE(found.empty()) << fault.name;
    if (fault.count >= 0) {
      EXPECT_EQ(static_cast<long>(found.size()), fault.count) << fault.name << "\n" << listed(r);
    }
    bool firstCodeFound = false;
    for (const Finding* f : found) {
      EXPECT_EQ(f->check, fault.check) << fault.name << "\n" << listed(r);
      EXPECT_TRUE(fault.codes.count(f->code)) << fault.name << "\n" << listed(r);
      firstCodeFound = firstCodeFound || f->code == *fault.codes.begin() || fault.codes.size() == 1;
      if (!cpf.empty()) {
        EXPECT_EQ(f->cpf, cpf) << fault.name;
      }
      EXPECT_FALSE(f->problem.empty());
      EXPECT_FALSE(f->fix.empty());
    }
    EXPECT_TRUE(firstCodeFound) << fault.name;
    for (CheckId other : gen::check::kAllChecks)
      if (other != fault.check) {
        EXPECT_EQ(r.problems(other), 0) << fault.name << " " << gen::check::checkKey(other);
      }
  }
}

TEST_F(MonthCheck, ATableLackingAColumnTheCheckReadsStopsItWithTheDatabasesMessage) {
  // An older body whose items table has no registration column.
  const fs::path database =
      plant("no-registration", [](db::Connection& c) { exec(c, "alter table SIMAF drop MATRICULA"); });
  try {
    check(database);
    FAIL() << "the check went on without the column";
  } catch (const db::Error& e) {
    EXPECT_NE(std::string(e.what()).find("MATRICULA"), std::string::npos) << e.what();
  }
}

TEST_F(MonthCheck, ARefusalOfTheLastRunIsToldWithWhatToFix) {
  const std::vector<gen::Refusal> refusals = {
      {"SIMAP", "MATRICULA 000010 CPF 12453598279", "string right truncation: expected length 40, actual 54",
       "SIMAP, coluna NOMEMAE: o valor \"X\" tem 54 caracteres e a coluna aceita 40."},
      {"SIMBS", "CPF 12453598279", "validation error for column DTCONCESSAO, value \"*** null ***\"", ""}};
  // Through the run's JSON report, as --check --report reads it.
  gen::RunReport report;
  for (const gen::Refusal& r : refusals) report.refused(r.table, false, r.subject, r.reason, r.explanation);
  report.refused("SIMIR", true, "item 2101", "violation of PRIMARY or UNIQUE KEY");  // expected: not lost
  const std::vector<gen::Refusal> read =
      gen::check::refusalsFromReport(gen::reportJson(report, gen::RunOutcome::Completed));
  CheckResult r = check(mended_, read);
  ASSERT_EQ(r.problems(CheckId::Refusals), 2) << listed(r);
  EXPECT_EQ(r.problems(), 2) << listed(r);
  std::vector<const Finding*> found = problems(r);
  EXPECT_EQ(found[0]->table, "SIMAP");
  EXPECT_EQ(found[0]->registration, "000010");
  EXPECT_EQ(found[0]->cpf, "12453598279");
  EXPECT_EQ(found[1]->registration, "");
  // The explanation read back from the report is told with the field's label and the
  // value apart; the database's reason is the detail.
  EXPECT_EQ(found[0]->problem, "A geração não gravou o registro: o valor tem 54 caracteres e o campo aceita 40.");
  EXPECT_EQ(found[0]->field, "nome da mãe");
  EXPECT_EQ(found[0]->value, "X");
  EXPECT_EQ(found[0]->detail, refusals[0].reason);
  EXPECT_NE(found[0]->fix.find("abrevie-o no cadastro da pessoa"), std::string::npos) << found[0]->fix;
  EXPECT_EQ(found[1]->field, "data de concessão");
  EXPECT_EQ(found[1]->table, "SIMBS");
  EXPECT_NE(found[1]->fix.find("preencha"), std::string::npos);

  for (const char* bad : {"", "[]", "{\"refusals\": 3}", "{\"refusals\": [{\"subject\": \"x\"}]}", "{oops"})
    EXPECT_THROW(gen::check::refusalsFromReport(bad), std::runtime_error) << bad;
}

// XPath over a page parsed by libxml2's HTML parser.
class ParsedPage {
 public:
  explicit ParsedPage(const std::string& html)
      : doc_(htmlReadMemory(html.data(), static_cast<int>(html.size()), "page.html", "UTF-8",
                            HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING),
             xmlFreeDoc) {
    if (!doc_) throw std::runtime_error("not parsed");
  }
  std::vector<std::string> texts(const std::string& xpath) const {
    std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> ctx(xmlXPathNewContext(doc_.get()),
                                                                           xmlXPathFreeContext);
    std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> result(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath.c_str()), ctx.get()), xmlXPathFreeObject);
    std::vector<std::string> out;
    if (!result || !result->nodesetval) return out;
    for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
      xmlChar* content = xmlNodeGetContent(result->nodesetval->nodeTab[i]);
      out.emplace_back(content ? reinterpret_cast<const char*>(content) : "");
      xmlFree(content);
    }
    return out;
  }

 private:
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc_;
};

TEST_F(MonthCheck, ThePageHoldsEveryPlantedProblemInItsSectionAndNothingFromOutside) {
  std::vector<std::pair<CheckId, std::string>> planted;
  std::string longNameCpf;
  const fs::path database = plant("all-faults", [&](db::Connection& c) {
    for (const PlantedFault& fault : plantedFaults()) {
      if (std::string(fault.name) == "doubled-month" || std::string(fault.name) == "deleted-fp-row") continue;
      const std::string cpf = fault.plant(c);
      if (std::string(fault.name) == "too-long-name") longNameCpf = cpf;
      planted.emplace_back(fault.check, *fault.codes.begin());
      c.commit();
    }
  });
  CheckResult r = check(database, {{"SIMAF", "matr\xED" "cula 000049, item <21234>", "string right truncation", ""}});
  planted.emplace_back(CheckId::Refusals, "row-refused");
  const std::string html = gen::check::checkPage(r);
  ParsedPage page(html);

  EXPECT_EQ(page.texts("/html/head/meta[@charset='utf-8']").size(), 1u);
  EXPECT_EQ(page.texts("/html/head/title").size(), 1u);
  EXPECT_EQ(page.texts("/html/head/style").size(), 1u);
  EXPECT_NE(page.texts("/html/head/style")[0].find("@page"), std::string::npos);
  EXPECT_TRUE(page.texts("//script").empty());
  EXPECT_TRUE(page.texts("//link | //img | //iframe | //object | //@src | //@href").empty());
  EXPECT_EQ(page.texts("//*[@id='competencia']"), std::vector<std::string>{"01/2024"});
  EXPECT_EQ(page.texts("//*[@id='orgao']"), std::vector<std::string>{gen::check::htmlText(r.bodyName)});
  EXPECT_EQ(page.texts("//*[@id='verificado-em']").size(), 1u);
  EXPECT_EQ(page.texts("/html/body/section/@id"),
            (std::vector<std::string>{"stored-month", "totals", "cross-records", "values", "refusals", "grupos"}));
  for (const auto& [check, code] : planted)
    EXPECT_FALSE(page.texts("//section[@id='" + gen::check::checkKey(check) + "']//table[@class='achados']/tbody/tr[@data-codigo='" +
                            code + "']")
                     .empty())
        << code;
  // Every finding of the result is a row with its five cells.
  EXPECT_EQ(page.texts("//table[@class='achados']/tbody/tr/td").size(), 5 * static_cast<std::size_t>(r.problems()));
  // Every check has problems here: one table of findings each, with the five headings.
  EXPECT_EQ(page.texts("//table[@class='achados']/thead/tr/th").size(), 5 * 4u);
  // Dates as the operator knows them; no column code in the texts.
  EXPECT_EQ(page.texts("//tr[@data-codigo='date-impossible']/td[3]/span"), std::vector<std::string>{"19870231"});
  EXPECT_EQ(page.texts("//tr[@data-codigo='admission-after-month']/td[3]/span"), std::vector<std::string>{"01/03/2024"});
  for (const std::string& cell : page.texts("//table[@class='achados']/tbody/tr/td[position() >= 3]"))
    for (const char* code : {"DTNASCAGEN", "DTPOSSE", "NOMEAGENTE", "PISPASEP", "CDCPFAGENT", "TTPROVORCA"})
      EXPECT_EQ(cell.find(code), std::string::npos) << cell;
  // The groups' totals side by side, one row per group.
  EXPECT_EQ(page.texts("//section[@id='grupos']//table[@class='grupos']/tbody/tr").size(), r.groups.size());
  // Windows-1252 bytes become UTF-8 text; markup in values stays text.
  const auto names = page.texts("//tr[@data-codigo='value-too-long']/td[3]/span[@class='valor']");
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], "JOS\xC3\x89 <B>&amp; DA CONCEI\xC3\x87\xC3\x83O PEREIRA DOS SANTOS FILHO");
  EXPECT_EQ(page.texts("//tr[@data-codigo='row-refused']/td[2]"), std::vector<std::string>{"matrícula 000049"});
  EXPECT_EQ(page.texts("//tr[@data-codigo='row-refused']/td[1]"), std::vector<std::string>{"AF item de folha"});
  EXPECT_TRUE(page.texts("//b").empty());
}

// Whatever the export would stop on, the check finds first. Each case plants a damaged
// value in a copy of the mended month and runs both the check and the export on it:
// the test fails when the export stops on a copy the check passed, and when a damage
// is not found as the problem it is. The cases the export stops on say so, so that
// the export's refusals are really exercised.
TEST_F(MonthCheck, TheExportStopsOnNothingTheCheckPassed) {
  const std::string plain = "(select first 1 CDCPFAGENT from SIMAP where AM = '202401' and CDCPFAGENT in (select "
                            "CDCPFAGENT from SIMAF) order by MATRMUNICI desc)";
  const std::string firstFp = "SEQ = (select min(SEQ) from SIMFP where TTPROVORCA > 0)";
  struct Case {
    const char* name;
    std::vector<std::string> sql;  // run in order on the copy; each must change a row (but DDL)
    std::string code;              // the problem the check must find; empty: none
    bool exportStops;
  } cases[] = {
      {"nothing planted", {}, "", false},
      {"letters in an integer field (AP dependants)",
       {"update SIMAP set NUMDEP = 'AB' where CDCPFAGENT = " + plain}, "value-not-exportable", true},
      {"letters in an integer field (PN dependence)",
       {"update SIMPN set TIPODEPENDENCIA = 'X' where CDCPFAGENT = (select first 1 CDCPFAGENT from SIMPN)"},
       "value-not-exportable", true},
      {"an FP total past the money field",
       {"update SIMFP set TTDEDUCOES = 20000000000 where " + firstFp}, "amount-too-large", true},
      {"an FP RPPS amount past the money field",
       {"update SIMFP set VLR_BASE_CP_RPPS = 1e12 where " + firstFp}, "amount-too-large", true},
      {"an FP RPPS rate past its field",
       {"update SIMFP set PERC_CP_PATR_RPPS = 1000 where " + firstFp}, "value-not-exportable", true},
      {"an AF amount past the money field",
       {"update SIMAF set VLITEMREMU = -2000000000 where CDCPFAGENT = " + plain}, "amount-too-large", true},
      {"a negative FP total", {"update SIMFP set TTDEDUCOES = -5 where " + firstFp}, "amount-negative", false},
      {"a negative FP RPPS amount",
       {"update SIMFP set VLR_CONSIG_RPPS = -1 where " + firstFp}, "amount-negative", false},
      {"a unit code too long for the court's field (the agents' table is wider)",
       {"update SIMAP set CDUNIDADE = '123' where CDCPFAGENT = " + plain}, "value-too-long", false},
      {"an item's description too long for the court's field",
       {"update SIMIR set DEITEMREMU = lpad('', 180, 'X') where CDITEMREMU = (select min(CDITEMREMU) from SIMIR)"},
       "value-too-long", false},
      {"an impossible birth date", {"update SIMAP set DTNASCAGEN = '20241341' where CDCPFAGENT = " + plain},
       "date-impossible", false},
      {"an impossible competence of the document",
       {"update SIMDS set DTREFDOC = '202413' where CDCPFAGENT = (select first 1 CDCPFAGENT from SIMDS)"},
       "month-impossible", false},
      {"another municipality's code", {"update SIMAP set CDTCMCE = '999' where CDCPFAGENT = " + plain},
       "value-not-of-month", false},
      {"another document type", {"update SIMBS set TPDOCUMENT = '951'"}, "value-not-of-month", false},
      {"another competence in the payroll totals", {"update SIMFP set DTCOMPFPAG = '202312' where " + firstFp},
       "value-not-of-month", false},
      {"letters in the organ code", {"update SIMFP set CDORGAO = 'A1' where " + firstFp}, "value-not-digits", false},
      {"a PIS/PASEP of zeros", {"update SIMAP set PISPASEP = '00000000000' where CDCPFAGENT = " + plain}, "pis-zeros",
       false},
      {"a termination without its agent",
       {"delete from SIMAP where CDCPFAGENT = (select first 1 CDCPFAGENT from SIMDS)"}, "agent-without-ap", false},
      {"a pensioner without its agent",
       {"delete from SIMAP where CDCPFAGENT = (select first 1 CDCPFAGENT from SIMPN)"}, "agent-without-ap", false},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path database = plant("damaged-" + std::to_string(++number), [&](db::Connection& conn) {
      for (const std::string& sql : c.sql) {
        db::Statement st(conn, sql);
        const long changed = st.execute();
        if (sql.rfind("alter", 0) == 0) {
          conn.commit();
          continue;
        }
        EXPECT_GT(changed, 0) << sql;
      }
    });
    const CheckResult r = check(database);
    std::set<std::string> codes;
    for (const Finding* f : problems(r)) codes.insert(f->code);
    if (c.code.empty()) {
      EXPECT_TRUE(r.clean()) << listed(r);
    } else {
      EXPECT_TRUE(codes.count(c.code)) << c.code << "\n" << listed(r);
    }
    for (const Finding* f : problems(r)) {
      EXPECT_FALSE(f->table.empty()) << f->code;
      EXPECT_FALSE(f->fix.empty()) << f->code;
    }

    gen::testing::RecordingUi ui;
    gen::RunContext ctx(arguments(database), ui, paths::DriveMap(folder_->path()));
    gen::startUp(ctx);
    const fs::path out = database.parent_path() / "export";
    fs::create_directories(out);
    const gen::ExportResult exported = gen::exportSimFiles(ctx, "01", "2024", out.string() + "/");
    std::string shown;
    for (const std::string& e : ui.errors) shown += e + "\n";
    EXPECT_EQ(!exported.completed, c.exportStops) << shown;
    if (!exported.completed) {
      EXPECT_FALSE(r.clean()) << "the export stopped on a month the check passed: " << shown;
    }
  }
}

// A month generated with the accounting program's organs file (argument 8 "1"): its
// organ and unit pairs are the file's, and a pair the file does not list is a problem.
TEST(MonthCheckWithAccounting, OrganAndUnitAreTheOrgansFilesPairs) {
  db::testing::TempFolder folder;
  sample::SampleRequest request;
  request.outDir = folder.path() / "sample";
  request.population.agents = std::max(sample::minimumAgents(), 80);
  request.accountingLink = true;
  const sample::SampleResult sample = sample::createSample(request);
  gen::testing::RecordingUi ui;
  {
    gen::RunContext ctx(gen::Arguments(sample.generatorArguments), ui, paths::DriveMap(folder.path()));
    gen::startUp(ctx);
    gen::ProductionGenerators generators;
    ASSERT_EQ(gen::runGeneration(ctx, generators), gen::RunOutcome::Completed);
  }
  auto organProblems = [&] {
    gen::RunContext ctx(gen::Arguments(sample.generatorArguments), ui, paths::DriveMap(folder.path()));
    gen::startUp(ctx);
    const CheckResult r = gen::check::checkMonth(ctx, std::nullopt);
    std::vector<const Finding*> out;
    for (const Finding& f : r.findings)
      if (f.code == "organ-unit-unknown") out.push_back(&f);
    return std::make_pair(r, out.size());
  };
  EXPECT_EQ(organProblems().second, 0u);
  {
    db::Connection c = attach(sample.database);
    exec(c, "update SIMAP set CDUNIDADE = '99' where CDCPFAGENT = (select first 1 CDCPFAGENT from SIMAP where AM = "
            "'202401' order by MATRMUNICI)");
    c.commit();
  }
  const auto [r, found] = organProblems();
  EXPECT_EQ(found, 1u);
  for (const Finding& f : r.findings)
    if (f.code == "organ-unit-unknown") {
      EXPECT_EQ(f.level, gen::check::Level::Problem);
      EXPECT_EQ(f.table, "SIMAP");
      EXPECT_NE(f.value.find("unidade 99"), std::string::npos) << f.value;
    }
}

}  // namespace
