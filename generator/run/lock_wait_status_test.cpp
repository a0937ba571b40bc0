// The run's waiting notice: a SIM row that another attachment holds is waited for and
// said so on the status line, with the seconds of the clock, and the line is cleared
// when the wait ends, however it ends.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fb/error.h"
#include "run/run_context.h"
#include "fb/statement.h"
#include "run/testing/test_body.h"

using gen::testing::BodyDatabase;
using gen::testing::RecordingUi;
using Clock = std::chrono::steady_clock;

namespace {

// Records each status with the clock's reading since start, and runs onWaiting at the
// first waiting notice.
class ClockedUi : public RecordingUi {
 public:
  void showStatus(std::string_view text) override {
    RecordingUi::showStatus(text);
    readings.push_back(Clock::now() - start);
    if (!text.empty() && onWaiting) std::exchange(onWaiting, nullptr)();
  }
  Clock::time_point start = Clock::now();
  std::vector<Clock::duration> readings;
  std::function<void()> onWaiting;
};

// The seconds a waiting notice says ("... há N s (...)").
int saidSeconds(const std::string& status) {
  const std::string before = "conexão há ";
  const auto at = status.find(before);
  if (at == std::string::npos) return -1;
  return std::stoi(status.substr(at + before.size()));
}

TEST(LockWaitStatus, TheNoticeFollowsTheClockAndIsClearedWhenTheWaitEnds) {
  enum class Ending { HolderRollsBack, HolderCommits };
  struct Case {
    const char* name;
    Ending ending;
    bool stored;  // else refused by the key the holder committed
  };
  const Case cases[] = {{"the holder lets go", Ending::HolderRollsBack, true},
                        {"the holder commits the key", Ending::HolderCommits, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BodyDatabase body;
    body.commit();
    db::Connection holder = db::Connection::attach(db::testing::paramsFor(db::testing::Engine::Embedded, body.file()));
    holder.execute("insert into SIMIR (AM, TPDOCUMENT, CDITEMREMU) values ('202401', '954', '2101')");
    ClockedUi ui;
    ui.onWaiting = [&] { c.ending == Ending::HolderRollsBack ? holder.rollback() : holder.commit(); };
    gen::RunContext ctx(body.arguments(), ui, paths::DriveMap(body.drives()));
    ctx.connect();
    db::Statement& insert = ctx.simStatement("insert into SIMIR (AM, TPDOCUMENT, CDITEMREMU) values (:AM, :T, :I)");
    insert.setText("AM", "202401");
    insert.setText("T", "955");
    insert.setText("I", "2101");
    ui.start = Clock::now();
    std::optional<db::Error> refused;
    try {
      insert.execute();
    } catch (const db::Error& e) {
      refused = e;
    }
    EXPECT_EQ(!refused, c.stored) << (refused ? refused->what() : "stored");
    if (refused) {
      EXPECT_TRUE(refused->isKeyViolation()) << refused->what();
      EXPECT_FALSE(refused->isMachineFailure()) << refused->what();
    }
    ASSERT_EQ(ui.statuses.size(), 2u);
    const std::string& notice = ui.statuses.front();
    EXPECT_NE(notice.find("Aguardando um registro de SIMIR bloqueado por outra conexão há "), std::string::npos)
        << notice;
    EXPECT_NE(notice.find("(a geração para depois de 120 s)"), std::string::npos) << notice;
    // The seconds said are the whole seconds the clock had seen (the wait starts just
    // after the clock here started, and is read just before the notice).
    const auto seen = std::chrono::duration_cast<std::chrono::seconds>(ui.readings.front()).count();
    EXPECT_GE(saidSeconds(notice), 1) << notice;
    EXPECT_LE(saidSeconds(notice), seen) << notice;
    EXPECT_GE(saidSeconds(notice), seen - 1) << notice;
    EXPECT_EQ(ui.statuses.back(), "") << "the status line is cleared when the wait ends";
  }
}

}  // namespace
