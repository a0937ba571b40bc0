/*
 * Starts a program as a child with fork and execve, standard input from /dev/null and both outputs
 * sent through two pipes whose read ends the parent keeps. readSome polls those ends and appends
 * what arrives to out_ and err_. Both waitForErrorLine and wait drive it, so text read while
 * waiting for a line still reaches the final result. wait reaps the child once and stores its exit
 * status or signal in ended_. The destructor kills and reaps a child that was never waited for.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace reliability {

namespace {

// Copies this process's variables into a sorted map, then applies the overrides. Example:
// PATH=/bin with ISC_PASSWORD set to nullopt yields only PATH=/bin. Entries without '=' are
// dropped.
std::vector<std::string> environmentFor(const ChildCommand& childRun) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; e && *e; ++e) {
    std::string entry(*e);
    const std::size_t eq = entry.find('=');
    if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [name, value] : childRun.environment) {
    if (value)
      vars[name] = *value;
    else
      vars.erase(name);
  }
  std::vector<std::string> result;
  for (const auto& [name, value] : vars) result.push_back(name + "=" + value);
  return result;
}

// The returned pointers point into texts, so texts must outlive them; the trailing nullptr ends
// the list as execve expects.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> p;
  for (std::string& t : texts) p.push_back(t.data());
  p.push_back(nullptr);
  return p;
}

// In the child between fork and exec: only calls that are safe there.
[[noreturn]] void becomeChild(const char* program, char* const* argv, char* const* envp, int outFd, int errFd,
                              const char* workingDirectory, bool limitFileSize, rlim_t fileSizeLimit) {
  const int devNull = ::open("/dev/null", O_RDONLY);
  // Exit 126 marks a failure to set up the child, and 127 (below) a failed execve.
  if (devNull < 0 || ::dup2(devNull, 0) < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0) ::_exit(126);
  // Nothing else of the test process (database files, pipes of other children) goes along.
  if (::syscall(SYS_close_range, 3u, ~0u, 0u) != 0)
    for (int fd = 3; fd < 4096; ++fd) ::close(fd);
  if (workingDirectory && ::chdir(workingDirectory) != 0) ::_exit(126);
  if (limitFileSize) {
    // The signal as a shell leaves it: whether the program survives the limit is its own doing.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    ::sigaction(SIGXFSZ, &byDefault, nullptr);
    const rlimit limit{fileSizeLimit, fileSizeLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
  }
  ::execve(program, argv, envp);
  ::_exit(127);
}

}  // namespace

std::string ChildResult::describe() const {
  std::ostringstream s;
  if (exited())
    s << "exit status " << exitStatus;
  else
    s << "ended by signal " << signal;
  s << "\n--- standard output ---\n" << out << "\n--- standard error ---\n" << err;
  return s.str();
}

Child::Child(const ChildCommand& childRun) {
  std::vector<std::string> args;
  args.push_back(childRun.program.string());
  args.insert(args.end(), childRun.arguments.begin(), childRun.arguments.end());
  std::vector<std::string> env = environmentFor(childRun);
  std::vector<char*> argv = pointers(args);
  std::vector<char*> envp = pointers(env);
  const std::string program = childRun.program.string();
  const std::string workingDirectory = childRun.workingDirectory.string();

  // Close-on-exec keeps each pipe end out of programs started later; dup2 clears the flag on
  // descriptors 1 and 2, so only those survive the child's exec.
  int outPipe[2], errPipe[2];
  if (::pipe2(outPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
  if (::pipe2(errPipe, O_CLOEXEC) != 0) {
    ::close(outPipe[0]);
    ::close(outPipe[1]);
    throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
  }
  // Arguments, environment and paths are built before fork, so the child only runs becomeChild.
  pid_ = ::fork();
  if (pid_ == 0)
    becomeChild(program.c_str(), argv.data(), envp.data(), outPipe[1], errPipe[1],
                workingDirectory.empty() ? nullptr : workingDirectory.c_str(), childRun.fileSizeLimit.has_value(),
                static_cast<rlim_t>(childRun.fileSizeLimit.value_or(0)));
  // errno is saved at once because the close calls below can overwrite it. The parent closes its
  // write ends so a read sees end of file once the child exits; otherwise readSome would never
  // report both outputs closed.
  const int forkError = errno;
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  outFd_ = outPipe[0];
  errFd_ = errPipe[0];
  if (pid_ < 0) {
    ::close(outFd_);
    ::close(errFd_);
    throw std::runtime_error("cannot start " + program + ": " + std::strerror(forkError));
  }
}

// pid_ above zero excludes a failed fork, so kill never targets process group 0 or all processes.
Child::~Child() {
  if (!reaped_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (outFd_ >= 0) ::close(outFd_);
  if (errFd_ >= 0) ::close(errFd_);
}

// A timeout or EINTR reads nothing and still returns true while an output is open. A read of 0 or
// a real error closes that end and sets its descriptor to -1.
bool Child::readSome(int timeoutMs) {
  pollfd fds[2];
  nfds_t count = 0;
  int* owners[2];
  std::string* sinks[2];
  if (outFd_ >= 0) {
    fds[count] = {outFd_, POLLIN, 0};
    owners[count] = &outFd_;
    sinks[count++] = &out_;
  }
  if (errFd_ >= 0) {
    fds[count] = {errFd_, POLLIN, 0};
    owners[count] = &errFd_;
    sinks[count++] = &err_;
  }
  if (count == 0) return false;
  const int ready = ::poll(fds, count, timeoutMs);
  if (ready < 0 && errno != EINTR) throw std::runtime_error("poll: " + std::string(std::strerror(errno)));
  for (nfds_t i = 0; ready > 0 && i < count; ++i) {
    if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    char buffer[8192];
    const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
    if (got > 0) {
      sinks[i]->append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      ::close(fds[i].fd);
      *owners[i] = -1;
    }
  }
  return outFd_ >= 0 || errFd_ >= 0;
}

std::optional<std::string> Child::waitForErrorLine(const std::function<bool(const std::string&)>& accept,
                                                   std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Scanning resumes at errLinesChecked_, so each line is offered once across calls; a last line
    // without '\n' waits for more text.
    for (std::size_t end; (end = err_.find('\n', errLinesChecked_)) != std::string::npos;) {
      std::string line = err_.substr(errLinesChecked_, end - errLinesChecked_);
      errLinesChecked_ = end + 1;
      if (accept(line)) return line;
    }
    // The deadline is checked between polls of at most 100 ms, so it can be passed by that much.
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    if (!readSome(100)) return std::nullopt;
  }
}

void Child::kill(int signal) {
  if (!reaped_ && pid_ > 0) ::kill(pid_, signal);
}

ChildResult Child::wait() {
  // Draining both pipes before waitpid lets a child blocked on a full pipe finish.
  while (readSome(1000)) {
  }
  if (!reaped_) {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0) {
      if (errno != EINTR) throw std::runtime_error("waitpid: " + std::string(std::strerror(errno)));
    }
    reaped_ = true;
    if (WIFEXITED(status)) ended_.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) ended_.signal = WTERMSIG(status);
  }
  ChildResult result = ended_;
  result.out = out_;
  result.err = err_;
  return result;
}

ChildResult runChild(const ChildCommand& childRun) {
  Child child(childRun);
  return child.wait();
}

std::string commandLineOf(pid_t pid) {
  // A missing process yields an empty string, since reading a stream that failed to open gives
  // nothing.
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::filesystem::path executableOf(pid_t pid) {
  std::error_code ec;
  // The error_code overload returns an empty path instead of throwing.
  return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
}

}  // namespace reliability
