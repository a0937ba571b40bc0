// Firebird's own tools around the tests: the validation of a database file
// (gfix -v -full) and a private server of a test's own, started and stopped with the
// project's script, whose process a test may kill by its id.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "fb/testing/test_database.h"

namespace reliability {

struct Validation {
  bool passed = false;  // gfix ended with status 0 and counted no error
  std::string output;   // what gfix printed (its summary), for messages
};

// Why gfix cannot run here, or empty when it can.
std::string gfixUnavailableReason();

// Validates a database file with the embedded engine: gfix -v -full. Page warnings
// alone (the orphan pages a crash leaves, which gfix releases) do not fail it; any
// error count does. The file must not be open elsewhere.
Validation validateDatabase(const std::filesystem::path& database);

// A random password of 24 hexadecimal digits.
std::string randomSecret();

class PrivateServer {
 public:
  // Why a server of our own cannot run here (no server binary, no script), or empty.
  static std::string unavailableReason();

  // Starts a server on the first free port from firstPort on, with its state in a new
  // temporary folder and SYSDBA's password given. Throws std::runtime_error with the
  // script's output when it does not start.
  PrivateServer(const std::string& password, int firstPort = 3077);
  ~PrivateServer();
  PrivateServer(const PrivateServer&) = delete;
  PrivateServer& operator=(const PrivateServer&) = delete;

  int port() const { return port_; }
  // The server's process id, from the script's pid file.
  pid_t pid() const { return pid_; }
  // The database path that reaches a local file through this server.
  std::string remotePath(const std::filesystem::path& database) const;
  // Sends signal to the server process.
  void kill(int signal) const;
  // Whether the server process still exists (a zombie does not count).
  bool alive() const;

 private:
  std::string runScript(const std::string& command, int* status) const;
  std::string password_;
  db::testing::TempFolder state_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace reliability
