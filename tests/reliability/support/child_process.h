// Running the real programs as child processes: their exit status or the signal that
// ended them, everything they wrote on standard output and standard error, and a
// handle to act on one while it runs (wait for a line, kill it by its id).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace reliability {

struct ChildCommand {
  std::filesystem::path program;
  std::vector<std::string> arguments;
  // Changes to this process's environment: a value sets the variable, nullopt removes it.
  std::map<std::string, std::optional<std::string>> environment;
  std::filesystem::path workingDirectory;  // empty: this process's own
  // RLIMIT_FSIZE for the child, with SIGXFSZ at its default disposition (the signal
  // ends a program that does not handle it): a program that ignores it sees a write
  // past the limit fail with EFBIG ("File too large"), as a full disk makes a write fail.
  std::optional<std::uint64_t> fileSizeLimit;
};

struct ChildResult {
  int exitStatus = -1;  // when the child exited
  int signal = 0;       // when a signal ended it
  std::string out, err;
  bool exited() const { return signal == 0; }
  // For failure messages: how it ended and what it wrote.
  std::string describe() const;
};

// A started child. The destructor kills (SIGKILL) and reaps a child that still runs,
// so no test leaves a process behind.
class Child {
 public:
  // Starts the child with standard input from /dev/null and both outputs captured.
  // Throws std::runtime_error naming the program when it cannot be started.
  explicit Child(const ChildCommand& childRun);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }

  // Reads the outputs until a whole line of standard error satisfies accept; returns
  // that line. nullopt when the child closed its outputs first, or after limit (a safety
  // net against a hung child, not a measure of speed).
  std::optional<std::string> waitForErrorLine(const std::function<bool(const std::string&)>& accept,
                                              std::chrono::seconds limit = std::chrono::seconds(300));

  // Sends signal to the child (by its id).
  void kill(int signal);

  // Reads both outputs to their end and reaps the child.
  ChildResult wait();

 private:
  bool readSome(int timeoutMs);  // false when both outputs are closed
  pid_t pid_ = -1;
  int outFd_ = -1, errFd_ = -1;
  std::string out_, err_;
  std::size_t errLinesChecked_ = 0;  // offset in err_ of the first line not yet offered
  bool reaped_ = false;
  ChildResult ended_;  // status or signal, once reaped
};

// Starts the child and waits for its end.
ChildResult runChild(const ChildCommand& childRun);

// The whole command line of a running process, arguments separated by NUL bytes, from
// /proc/PID/cmdline; empty when it cannot be read.
std::string commandLineOf(pid_t pid);

// The program a running process executes (/proc/PID/exe); empty when unknown.
std::filesystem::path executableOf(pid_t pid);

}  // namespace reliability
