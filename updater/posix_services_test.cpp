// The POSIX services against real processes and files. Started programs are detached,
// so the tests wait for the file each one writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <thread>

#include "updater/network_config.h"
#include "updater/posix_services.h"
#include "paths/temp_tree_for_tests.h"

namespace fs = std::filesystem;

namespace updater {
namespace {

// Waits for a detached program to write its file; false if it never does.
bool appears(const fs::path& file) {
  // Polls up to 3000 times at 10 ms, so it waits about 30 seconds at most; it checks for a
  // non-empty file because the shell's redirection creates the file before echo writes to it.
  for (int i = 0; i < 3000; ++i) {
    if (fs::exists(file) && fs::file_size(file) > 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  // The previous value is saved first, and std::optional keeps "was unset" apart from "was set to
  // an empty string", so the destructor can put back exactly what was there.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

fs::path script(const paths::testing::TempTree& tree, const std::string& relative, const std::string& body) {
  // Prepends a /bin/sh shebang and adds owner read, write and execute, so the file can be exec'd
  // directly.
  const fs::path p = tree.file(relative, "#!/bin/sh\n" + body);
  fs::permissions(p, fs::perms::owner_all, fs::perm_options::add);
  return p;
}

class PosixServicesTest : public ::testing::Test {
 protected:
  PosixServices services(const fs::path& mountTable = "/proc/self/mounts") {
    return PosixServices(drives_, mountTable, printed_);
  }
  paths::testing::TempTree tree_;
  // Declared after tree_, so the temporary tree exists before the drive map is rooted in it.
  paths::DriveMap drives_{tree_.root() / "drives"};
  // Receives whatever the services print, such as the address when no web opener is found.
  std::ostringstream printed_;
};

TEST_F(PosixServicesTest, NetUseReportsTheNetworkMountOfTheDrive) {
  const fs::path drive = fs::canonical(tree_.folder("drives/l:"));
  tree_.folder("drives/c:");
  // The second line mounts //fs01/zantro as cifs on the L: folder; the query must report it in
  // backslash form as \\fs01\zantro.
  const auto table = tree_.file("mounts", "/dev/vda / ext4 rw 0 0\n//fs01/zantro " + drive.string() + " cifs rw 0 0\n");
  services(table).queryNetUse("L:", "C:\\SERV.TXT");
  const std::string output = paths::testing::contentOf(tree_.root() / "drives/c:/SERV.TXT");
  EXPECT_NE(output.find("\\\\fs01\\zantro"), std::string::npos) << output;
  EXPECT_EQ(serverFromNetUse(output), "fs01");
}

TEST_F(PosixServicesTest, NetUseOfALocalFolderWritesNoRemoteName) {
  tree_.folder("drives/l:");
  // Stale content is written first to show that the output file is replaced, not appended to, when
  // the drive is no network mount in the process's own mount table.
  tree_.file("drives/c:/SERV.TXT", "\\\\stale\\old\r\n");
  services().queryNetUse("L:", "C:\\SERV.TXT");
  EXPECT_EQ(paths::testing::contentOf(tree_.root() / "drives/c:/SERV.TXT"), "");
}

TEST_F(PosixServicesTest, NetUseFailuresAreServiceErrors) {
  tree_.folder("drives/l:");
  // Covers three failures: a missing mount table, no folder behind the output's drive C:, and
  // "LL", which is no drive.
  EXPECT_THROW(services(tree_.root() / "no-such-table").queryNetUse("L:", "C:\\SERV.TXT"), ServiceError);
  EXPECT_THROW(services().queryNetUse("L:", "C:\\SERV.TXT"), ServiceError);  // no folder for C:
  tree_.folder("drives/c:");
  EXPECT_THROW(services().queryNetUse("LL", "C:\\SERV.TXT"), ServiceError);
}

TEST_F(PosixServicesTest, StartsTheMappedProgramDetached) {
  const fs::path ran = tree_.root() / "brenlo-ran";
  // The script is stored as Brenlo.exe but started as BRENLO.EXE, and $# records how many
  // arguments it got.
  script(tree_, "drives/c:/ZANTRO/EXE/Brenlo.exe", "echo \"started $#\" > '" + ran.string() + "'\n");
  services().startProgram("C:\\ZANTRO\\EXE\\BRENLO.EXE");
  ASSERT_TRUE(appears(ran));
  EXPECT_EQ(paths::testing::contentOf(ran), "started 0\n");  // without arguments
}

TEST_F(PosixServicesTest, ProgramsThatCannotRunAreServiceErrors) {
  // Covers three ways a start fails: no execute bit, a missing file, and a shebang naming an
  // interpreter that does not exist.
  tree_.file("drives/c:/ZANTRO/EXE/Brenlo.exe", "MZ not for this machine");  // not executable
  tree_.file("drives/c:/ZANTRO/EXE/NoInterp.exe", "#!/no/such/interpreter\n");
  fs::permissions(tree_.root() / "drives/c:/ZANTRO/EXE/NoInterp.exe", fs::perms::owner_all, fs::perm_options::add);
  for (const char* program : {"C:\\ZANTRO\\EXE\\Brenlo.exe", "C:\\ZANTRO\\EXE\\Missing.exe",
                              "C:\\ZANTRO\\EXE\\NoInterp.exe"}) {
    try {
      services().startProgram(program);
      ADD_FAILURE() << program << " was started";
    } catch (const ServiceError& e) {
      // The error must name the resolved native path, even for the file that does not exist.
      EXPECT_NE(std::string(e.what()).find(drives_.resolve(program).string()), std::string::npos) << e.what();
    }
  }
}

TEST_F(PosixServicesTest, OpensTheWebPageWithTheOpenerOnThePath) {
  const fs::path opened = tree_.root() / "opened";
  script(tree_, "bin/xdg-open", "echo \"$1\" > '" + opened.string() + "'\n");
  // PATH holds only the fake opener's folder; the script still runs because echo is a shell
  // builtin and the shebang names /bin/sh by absolute path.
  ScopedEnv path("PATH", (tree_.root() / "bin").string());
  services().openWebPage("https://example.invalid/versoes");
  ASSERT_TRUE(appears(opened));
  EXPECT_EQ(paths::testing::contentOf(opened), "https://example.invalid/versoes\n");
  EXPECT_EQ(printed_.str(), "");
}

TEST_F(PosixServicesTest, PrintsTheAddressWhenNoOpenerExists) {
  // PATH names a folder that does not exist, so no opener is found and the address goes to
  // printed_ instead of an error being thrown.
  ScopedEnv path("PATH", (tree_.root() / "empty").string());
  services().openWebPage("https://example.invalid/versoes");
  EXPECT_NE(printed_.str().find("https://example.invalid/versoes"), std::string::npos);
}

}  // namespace
}  // namespace updater
