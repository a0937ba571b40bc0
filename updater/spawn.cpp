/*
 * Starts a program so that it outlives this process, and looks up executables on PATH.
 * spawnDetached forks a child that forks again; the grandchild starts a new session and execs the
 * program, and the child exits at once so the caller can reap it. A close-on-exec pipe carries the
 * result back: end of file means the exec succeeded, and an int on the pipe is the errno of a
 * failed fork or exec. findInPath walks the colon-separated PATH entries.
 */
#include "updater/spawn.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "updater/services.h"

namespace updater {

namespace {

// One end of a pipe, closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { reset(); }
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// _exit skips atexit handlers and the flushing of stdio buffers copied from the parent; status 127
// is the usual shell code for a program that could not be run.
[[noreturn]] void reportAndExit(int fd, int error) {
  // Only async-signal-safe calls between fork and exec.
  ssize_t ignored = ::write(fd, &error, sizeof error);
  (void)ignored;
  ::_exit(127);
}

}  // namespace

void spawnDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  const std::string path = program.string();
  // All strings and the argv array are built before fork, so the child and grandchild only make
  // system calls; argStorage owns the characters that argv points to.
  std::vector<std::string> argStorage;
  argStorage.push_back(path);
  argStorage.insert(argStorage.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : argStorage) argv.push_back(a.data());
  argv.push_back(nullptr);

  int fds[2];
  // O_CLOEXEC on both ends means a successful execv closes the grandchild's write end.
  if (::pipe2(fds, O_CLOEXEC) != 0)
    throw ServiceError(std::strerror(errno));
  Descriptor reader(fds[0]), writer(fds[1]);

  const pid_t child = ::fork();
  if (child < 0) throw ServiceError(std::strerror(errno));
  if (child == 0) {
    // Once the intermediate child exits, the grandchild is no longer this process's child.
    const pid_t grandchild = ::fork();
    if (grandchild < 0) reportAndExit(writer.get(), errno);
    if (grandchild == 0) {
      ::setsid();
      ::execv(argv[0], argv.data());
      reportAndExit(writer.get(), errno);
    }
    ::_exit(0);
  }
  // The parent drops its own write end; otherwise the read below would never see end of file.
  writer.reset();
  int status = 0;
  // Reaping the intermediate child avoids a zombie; the call is retried when interrupted by a
  // signal.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // The pipe's write end closes when the program is loaded (close-on-exec) or when the
  // start failed after its error number was written.
  int childError = 0;
  ssize_t got;
  do {
    // Blocks until every write end is closed: the child's closes at its _exit, and the
    // grandchild's closes at a successful exec or after its error is written.
    got = ::read(reader.get(), &childError, sizeof childError);
  } while (got < 0 && errno == EINTR);
  // Zero bytes means the program was loaded; a full int is the errno of a failed fork or exec.
  if (got == static_cast<ssize_t>(sizeof childError))
    throw ServiceError(std::strerror(childError));
}

std::filesystem::path findInPath(const std::string& name) {
  const char* pathVariable = std::getenv("PATH");
  // An unset PATH finds nothing.
  if (!pathVariable) return {};
  std::string_view folders = pathVariable;
  while (!folders.empty()) {
    const std::size_t colon = folders.find(':');
    std::string_view folder = folders.substr(0, colon);
    folders = colon == std::string_view::npos ? std::string_view{} : folders.substr(colon + 1);
    // Empty entries, as in "a::b" or a trailing colon, are skipped and never stand for the current
    // directory.
    if (folder.empty()) continue;
    std::filesystem::path candidate = std::filesystem::path(std::string(folder)) / name;
    std::error_code ec;
    // A folder with the wanted name, or a file without execute permission for this user, is passed
    // over.
    if (std::filesystem::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return {};
}

}  // namespace updater
