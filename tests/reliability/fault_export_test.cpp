// The text export failing in the middle of a file, for real: a small file system that
// fills up, a file-size limit that stops a write, the folder removed while a file is
// being written, and a folder that is not there. Each time the error is shown, the
// export ends with status 1, no partial or temporary file is left behind, and an older
// file of the same name stays as it was.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "support/child_process.h"
#include "support/firebird_tools.h"
#include "support/programs.h"
#include "support/sample_fixture.h"
#include "support/small_filesystem.h"
#include "fb/testing/test_database.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;

const std::string kOldFile = "old file of the month\r\n";

// One body whose month has been generated, shared by the suite.
class ExportFaults : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    body_ = std::make_unique<SampleFixture>(SampleOptions{.agents = 2000});
    const ChildResult r = runChild(body_->tovrane({"--headless"}));
    ASSERT_EQ(r.exitStatus, 0) << r.describe();
  }
  static void TearDownTestSuite() { body_.reset(); }

  // Exports into folder, as given (with a trailing separator).
  static ChildCommand exportInto(const fs::path& folder) { return body_->tovrane({"--export", folder.string() + "/"}); }

  // The names of the files in folder.
  static std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Checks the outcome of an export that failed on AP202401.CPF in folder.
  static void expectFailedOnTheFirstFile(const ChildResult& r, const fs::path& folder, const char* reason) {
    ASSERT_TRUE(r.exited()) << r.describe();
    EXPECT_EQ(r.exitStatus, 1) << r.describe();
    bool shown = false;
    for (const std::string& line : linesWith(r.err, "[Tovrane] "))
      shown = shown || (line.find((folder / "AP202401.CPF").string()) != std::string::npos &&
                        line.find(reason) != std::string::npos);
    EXPECT_TRUE(shown) << r.describe();
    EXPECT_EQ(linesWith(r.err, "Importação Concluída"), std::vector<std::string>{});
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"AP202401.CPF"});  // no temporary, no later file
    EXPECT_EQ(fileContent(folder / "AP202401.CPF"), kOldFile);
  }

  static std::unique_ptr<SampleFixture> body_;
};
std::unique_ptr<SampleFixture> ExportFaults::body_;

TEST_F(ExportFaults, ADiskThatFillsUp) {
  db::testing::TempFolder temp;
  std::string whyNot;
  const auto disk = SmallFileSystem::mount(temp.path() / "disk", 64 * 1024, whyNot);
  if (!disk) GTEST_SKIP() << whyNot;
  writeFile(disk->folder() / "AP202401.CPF", kOldFile);
  expectFailedOnTheFirstFile(runChild(exportInto(disk->folder())), disk->folder(), "No space left on device");
}

// A file-size limit makes the write fail where a full disk would, with no mount
// needed. The database is reached through a server of the test's own, so that the
// only files the program writes are the export's (the embedded engine's own files
// cannot live under such a limit).
TEST_F(ExportFaults, AFileSizeLimit) {
  if (const std::string why = PrivateServer::unavailableReason(); !why.empty()) GTEST_SKIP() << why;
  const std::string password = "export-" + randomSecret();
  PrivateServer server(password, 3084);
  db::testing::TempFolder temp;
  const fs::path folder = temp.path() / "out";
  writeFile(folder / "AP202401.CPF", kOldFile);
  ChildCommand childRun =
      body_->tovrane({"--export", folder.string() + "/"}, {{9, server.remotePath(body_->database())}});
  childRun.environment["ISC_PASSWORD"] = password;
  childRun.fileSizeLimit = 64 * 1024;
  expectFailedOnTheFirstFile(runChild(childRun), folder, "File too large");
}

// Tells when a file is created in a folder.
class CreationWatch {
 public:
  explicit CreationWatch(const fs::path& folder) : fd_(inotify_init1(IN_CLOEXEC)) {
    if (fd_ < 0 || inotify_add_watch(fd_, folder.c_str(), IN_CREATE) < 0) throw std::runtime_error("inotify");
  }
  ~CreationWatch() { ::close(fd_); }
  CreationWatch(const CreationWatch&) = delete;
  CreationWatch& operator=(const CreationWatch&) = delete;
  // Waits until a file is created (at most limitMs): its name; empty when none was.
  std::string next(int limitMs = 300000) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, limitMs) <= 0) return {};
    alignas(inotify_event) char buffer[4096];
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got <= 0) return {};
    const auto* event = reinterpret_cast<const inotify_event*>(buffer);
    return event->len ? std::string(event->name) : std::string();
  }

 private:
  int fd_;
};

TEST_F(ExportFaults, TheFolderRemovedWhileAFileIsWritten) {
  db::testing::TempFolder temp;
  const fs::path folder = temp.path() / "out";
  fs::create_directories(folder);
  CreationWatch watch(folder);
  Child run(exportInto(folder));
  const std::string created = watch.next();  // the first file's temporary copy
  run.kill(SIGSTOP);
  ASSERT_FALSE(created.empty()) << run.wait().describe();
  EXPECT_NE(created.find("AP202401.CPF"), std::string::npos) << created;
  if (!fs::exists(folder / created)) {
    run.kill(SIGCONT);
    GTEST_SKIP() << "the file was complete before the folder could be removed";
  }
  fs::remove_all(folder);
  run.kill(SIGCONT);
  const ChildResult r = run.wait();
  ASSERT_TRUE(r.exited()) << r.describe();
  EXPECT_EQ(r.exitStatus, 1) << r.describe();
  bool shown = false;
  for (const std::string& line : linesWith(r.err, "[Tovrane] "))
    shown = shown || line.find((folder / "AP202401.CPF").string()) != std::string::npos;
  EXPECT_TRUE(shown) << r.describe();
  EXPECT_FALSE(fs::exists(folder)) << "the export made the folder again";
  EXPECT_EQ(linesWith(r.err, "Importação Concluída"), std::vector<std::string>{});
}

TEST_F(ExportFaults, AFolderThatIsNotThere) {
  db::testing::TempFolder temp;
  const fs::path folder = temp.path() / "missing";
  const ChildResult r = runChild(exportInto(folder));
  ASSERT_TRUE(r.exited()) << r.describe();
  EXPECT_EQ(r.exitStatus, 1) << r.describe();
  EXPECT_FALSE(linesWith(r.err, "[Tovrane] cannot create " + (folder / "AP202401.CPF").string()).empty())
      << r.describe();
  EXPECT_FALSE(fs::exists(folder));
}

}  // namespace
}  // namespace reliability
