/*
 * Wraps Firebird's command-line tools and a private server for the reliability tests.
 * validateDatabase runs gfix through runChild and reads the error counts it prints. PrivateServer
 * picks a free loopback port, then drives the project's firebird-server.sh with start and stop,
 * passing the password, port and its temporary state folder through the environment. It takes the
 * server's process id from the pid file the script leaves in that folder, so tests can signal the
 * process and check whether it is alive.
 */
#include "support/firebird_tools.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "support/child_process.h"
#include "support/programs.h"

namespace reliability {

namespace {

constexpr const char* kGfix = "/usr/bin/gfix";
constexpr const char* kServer = "/usr/sbin/firebird";

bool executable(const std::filesystem::path& p) { return ::access(p.c_str(), X_OK) == 0; }

// True when nothing listens on 127.0.0.1:port and it can be bound.
bool portFree(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Only a successful bind counts as free; any failure, including a failed socket call, reports
  // the port as taken.
  const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return free;
}

}  // namespace

std::string gfixUnavailableReason() {
  return executable(kGfix) ? std::string() : std::string(kGfix) + " is missing (Debian package firebird3.0-utils)";
}

Validation validateDatabase(const std::filesystem::path& database) {
  ChildCommand childRun;
  childRun.program = kGfix;
  childRun.arguments = {"-v", "-full", "-user", "SYSDBA", database.string()};
  childRun.environment["FIREBIRD"] = std::nullopt;  // the embedded engine's default configuration
  const ChildResult r = runChild(childRun);
  Validation v;
  v.output = r.out + r.err;
  v.passed = r.exited() && r.exitStatus == 0;
  static const std::regex errorCount(R"(Number of [^:\n]*errors\s*:\s*([0-9]+))");
  for (auto it = std::sregex_iterator(v.output.begin(), v.output.end(), errorCount); it != std::sregex_iterator(); ++it)
    if (std::stol((*it)[1].str()) > 0) v.passed = false;
  return v;
}

std::string randomSecret() {
  std::random_device device;
  std::ostringstream s;
  s << std::hex;
  for (int i = 0; i < 3; ++i) s << (static_cast<unsigned long long>(device()) << 32 | device());
  // Each step writes a 64-bit number, built from two 32-bit draws, in hexadecimal without leading
  // zeros; the three numbers are joined and at most the first 24 digits are kept.
  return s.str().substr(0, 24);
}

std::string PrivateServer::unavailableReason() {
  if (!executable(kServer)) return std::string(kServer) + " is missing (Debian package firebird3.0-server)";
  if (!executable("/usr/bin/isql-fb")) return "/usr/bin/isql-fb is missing (Debian package firebird3.0-utils)";
  if (!std::filesystem::exists(sourceDirectory() / "scripts/firebird-server.sh"))
    return "scripts/firebird-server.sh is missing";
  return {};
}

PrivateServer::PrivateServer(const std::string& password, int firstPort) : password_(password) {
  // Tries at most 100 ports, so from 3077 that is 3077 to 3176; the loop stops at the first free
  // one because port_ is then no longer 0.
  for (int port = firstPort; port < firstPort + 100 && port_ == 0; ++port)
    if (portFree(port)) port_ = port;
  if (port_ == 0) throw std::runtime_error("no free port from " + std::to_string(firstPort) + " on");
  int status = 0;
  // port_ must be set before this call, since runScript hands it to the script.
  const std::string output = runScript("start", &status);
  std::ifstream pidFile(state_.path() / "server.pid");
  long pid = -1;
  if (status != 0 || !(pidFile >> pid) || pid <= 0)
    throw std::runtime_error("the private Firebird server did not start: " + output);
  pid_ = static_cast<pid_t>(pid);
}

PrivateServer::~PrivateServer() {
  int status = 0;
  // The stop status is not examined: a destructor has no caller to report it to.
  runScript("stop", &status);
}

std::string PrivateServer::runScript(const std::string& command, int* status) const {
  ChildCommand childRun;
  childRun.program = "/bin/bash";
  childRun.arguments = {(sourceDirectory() / "scripts/firebird-server.sh").string(), command};
  childRun.environment["ISC_PASSWORD"] = password_;
  childRun.environment["ZANTRO_FB_PORT"] = std::to_string(port_);
  childRun.environment["ZANTRO_FB_STATE"] = state_.path().string();
  const ChildResult r = runChild(childRun);
  *status = r.exited() ? r.exitStatus : 128 + r.signal;
  return r.out + r.err;
}

std::string PrivateServer::remotePath(const std::filesystem::path& database) const {
  return "127.0.0.1/" + std::to_string(port_) + ":" + std::filesystem::absolute(database).string();
}

void PrivateServer::kill(int signal) const { ::kill(pid_, signal); }

bool PrivateServer::alive() const {
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const std::size_t close = line.rfind(')');
  // The state letter comes two characters after the closing parenthesis of the command name.
  // Searching for the last ')' copes with a name that itself contains one, and Z or X mean the
  // process no longer runs.
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z' && line[close + 2] != 'X';
}

}  // namespace reliability
