// The generator killed (SIGKILL, by its process id) at several points of a run on the
// embedded engine: the database file stays valid for gfix -v -full, the rows committed
// before the run stay, and every row is whole or absent.
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <memory>

#include "support/child_process.h"
#include "support/fault_checks.h"
#include "support/firebird_tools.h"
#include "support/programs.h"
#include "support/sample_fixture.h"

namespace reliability {
namespace {

bool gaugeAt(const std::string& line, const std::string& prefix) { return line.rfind(prefix, 0) == 0; }
bool gaugeEnd(const std::string& line) {
  const std::size_t slash = line.find('/');
  return line.rfind("AP ", 0) == 0 && slash != std::string::npos && line.substr(3, slash - 3) == line.substr(slash + 1);
}

struct KillPoint {
  const char* name;
  std::function<bool(const std::string&)> at;  // the standard-error line after which the kill comes
};

TEST(Faults, TheGeneratorKilledInTheMiddleOfARun) {
  if (const std::string why = gfixUnavailableReason(); !why.empty()) GTEST_SKIP() << why;
  SampleFixture original(SampleOptions{.agents = 3000});
  addEarlierFiling(original.database());
  const DatabaseRows before = allRows(original.database());
  DatabaseRows complete;
  {
    SampleFixture reference(SampleFixture::CopyOf{original});
    const ChildResult r = runChild(reference.tovrane({"--headless"}));
    ASSERT_EQ(r.exitStatus, 0) << r.describe();
    complete = allRows(reference.database());
  }
  const KillPoint points[] = {
      {"as the agents begin", [](const std::string& l) { return gaugeAt(l, "AP 1/"); }},
      {"among the agents", [](const std::string& l) { return midGauge(l, "AP"); }},
      {"after the last agent", gaugeEnd},
  };
  for (const KillPoint& p : points) {
    SCOPED_TRACE(p.name);
    SampleFixture body(SampleFixture::CopyOf{original});
    Child run(body.tovrane({"--headless"}));
    ASSERT_TRUE(run.waitForErrorLine(p.at)) << run.wait().describe();
    run.kill(SIGKILL);
    const ChildResult r = run.wait();
    EXPECT_EQ(r.signal, SIGKILL) << r.describe();

    const Validation v = validateDatabase(body.database());
    EXPECT_TRUE(v.passed) << v.output;
    EXPECT_EQ(wholeOrAbsent(before, complete, allRows(body.database())), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace reliability
