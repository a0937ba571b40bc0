// A TCP relay that simulates an office network between the generator and a database
// server: it listens on a local port, forwards every connection to the server, and
// holds each chunk of bytes it reads for a fixed delay before passing it on, in both
// directions; with a rate, each direction is also a link of that many bits per second
// (a chunk waits for the chunks before it to pass, then for its own bytes to pass).
// It measures the delay it really adds, counts the bytes and chunks each way and the
// round trips (a client chunk that follows an answer of the server), and writes those
// figures as JSON when it is told to stop (SIGTERM or SIGINT). It keeps to the delay asked: no timer slack,
// the last stretch before a chunk is due spun rather than slept, and real-time priority
// where the system allows it (a network's delay takes no CPU from the machine; the
// figures say whether it had that priority).
//
//   delay-relay --listen PORT --to HOST:PORT --delay-ms 0.5 [--rate-mbit 100] [--stats FILE]
//
// Prints "ready" on standard output once it listens. Benchmark tool only.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A wake-up from a sleep comes up to some tens of microseconds late: the last 60 are spun.
constexpr long long kSpinNs = 60000;

volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }

struct Chunk {
  Clock::time_point due;
  Clock::time_point arrived;
  std::string bytes;
  std::size_t sent = 0;
};

// Per direction: chunks count, bytes, and the delay really added (from arrival to
// the moment the chunk was handed to the other socket).
struct DirectionStats {
  long chunks = 0;
  long turns = 0;  // chunks that follow a chunk of the other direction (up: round trips)
  long long bytes = 0;
  double delaySumMs = 0;
  double delayMaxMs = 0;
  std::vector<double> samples;  // every 16th chunk's delay, for the median
  void add(double ms, std::size_t n) {
    if (chunks % 16 == 0) samples.push_back(ms);
    ++chunks;
    bytes += static_cast<long long>(n);
    delaySumMs += ms;
    delayMaxMs = std::max(delayMaxMs, ms);
  }
};

struct Pipe {
  int from = -1, to = -1;
  std::deque<Chunk> pending;
  bool fromClosed = false;
  DirectionStats* stats = nullptr;
  Clock::time_point linkFreeAt{};  // with a rate: when the link has passed the bytes before
};

struct Session {
  int client = -1, server = -1;
  Pipe up, down;  // client → server, server → client
  const Pipe* lastRead = nullptr;  // the direction of the last chunk read
  bool dead = false;
};

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

int connectTo(const std::string& host, const std::string& port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  if (getaddrinfo(host.c_str(), port.c_str(), &hints, &res) != 0) return -1;
  int fd = -1;
  for (addrinfo* a = res; a; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (fd < 0) continue;
    if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) break;
    closeFd(fd);
  }
  freeaddrinfo(res);
  if (fd >= 0) {
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  return fd;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void writeStats(const std::string& file, double delayMs, double rateMbit, bool realTime, const DirectionStats& up,
                const DirectionStats& down, long sessions) {
  auto direction = [](const DirectionStats& d) {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "{\"chunks\": %ld, \"turns\": %ld, \"bytes\": %lld, \"meanDelayMs\": %.4f, \"medianDelayMs\": %.4f, "
                  "\"maxDelayMs\": %.4f}",
                  d.chunks, d.turns, d.bytes, d.chunks ? d.delaySumMs / static_cast<double>(d.chunks) : 0.0,
                  median(d.samples), d.delayMaxMs);
    return std::string(buf);
  };
  std::string json = "{\"delayMs\": " + std::to_string(delayMs) + ", \"rateMbit\": " + std::to_string(rateMbit) +
                     ", \"realTimePriority\": " + (realTime ? "true" : "false") +
                     ", \"sessions\": " + std::to_string(sessions) +
                     ", \"toServer\": " + direction(up) + ", \"toClient\": " + direction(down) + "}\n";
  if (file.empty()) {
    std::fputs(json.c_str(), stderr);
  } else {
    std::ofstream(file) << json;
  }
}

[[noreturn]] void usage() {
  std::fputs("usage: delay-relay --listen PORT --to HOST:PORT --delay-ms MS [--rate-mbit MBIT] [--stats FILE]\n", stderr);
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  std::string listenPort, target, statsFile;
  double delayMs = -1;
  double rateMbit = 0;  // 0: no limit
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--listen") listenPort = argv[i + 1];
    else if (a == "--to") target = argv[i + 1];
    else if (a == "--delay-ms") delayMs = std::atof(argv[i + 1]);
    else if (a == "--rate-mbit") rateMbit = std::atof(argv[i + 1]);
    else if (a == "--stats") statsFile = argv[i + 1];
    else usage();
  }
  const auto colon = target.rfind(':');
  if (listenPort.empty() || colon == std::string::npos || delayMs < 0 || rateMbit < 0) usage();
  const std::string host = target.substr(0, colon), port = target.substr(colon + 1);
  const auto delay = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(delayMs));

  // A network delays bytes without taking the machine's CPU: the relay wakes on time
  // (no timer slack) and, where it may, ahead of the generator and the server.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  sched_param priority{};
  priority.sched_priority = 1;
  const bool realTime = sched_setscheduler(0, SCHED_FIFO, &priority) == 0;

  std::signal(SIGTERM, onSignal);
  std::signal(SIGINT, onSignal);
  std::signal(SIGPIPE, SIG_IGN);

  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<unsigned short>(std::atoi(listenPort.c_str())));
  if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener, 16) != 0) {
    std::perror("delay-relay: listen");
    return 1;
  }
  std::puts("ready");
  std::fflush(stdout);

  DirectionStats upStats, downStats;
  long sessionCount = 0;
  std::vector<std::unique_ptr<Session>> sessions;
  char buffer[65536];

  while (!stopRequested) {
    // What to wait for: new connections, readable sockets, and the next chunk due.
    std::vector<pollfd> fds{{listener, POLLIN, 0}};
    std::vector<Pipe*> owners{nullptr};
    std::vector<Session*> sessionOf{nullptr};
    Clock::time_point next = Clock::now() + std::chrono::milliseconds(200);
    for (auto& s : sessions)
      for (Pipe* p : {&s->up, &s->down}) {
        if (!p->fromClosed) {
          fds.push_back({p->from, POLLIN, 0});
          owners.push_back(p);
          sessionOf.push_back(s.get());
        }
        if (!p->pending.empty()) next = std::min(next, p->pending.front().due);
      }
    // ppoll: a wait to the nanosecond (poll's is a millisecond, twice the delay).
    auto wait = std::max<long long>(
        0, std::chrono::duration_cast<std::chrono::nanoseconds>(next - Clock::now()).count());
    wait = wait > kSpinNs ? wait - kSpinNs : 0;
    const timespec timeout{static_cast<time_t>(wait / 1000000000), static_cast<long>(wait % 1000000000)};
    if (::ppoll(fds.data(), fds.size(), &timeout, nullptr) < 0 && errno != EINTR) break;

    if (fds[0].revents & POLLIN) {
      int client = ::accept(listener, nullptr, nullptr);
      if (client >= 0) {
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        int server = connectTo(host, port);
        if (server < 0) {
          ::close(client);
        } else {
          auto s = std::make_unique<Session>();
          s->client = client;
          s->server = server;
          s->up = {client, server, {}, false, &upStats};
          s->down = {server, client, {}, false, &downStats};
          sessions.push_back(std::move(s));
          ++sessionCount;
        }
      }
    }
    const auto now = Clock::now();
    for (std::size_t i = 1; i < fds.size(); ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Pipe* p = owners[i];
      ssize_t n = ::recv(p->from, buffer, sizeof buffer, 0);
      if (n <= 0) {
        p->fromClosed = true;
        continue;
      }
      if (sessionOf[i]->lastRead != p) {
        ++p->stats->turns;
        sessionOf[i]->lastRead = p;
      }
      Clock::time_point passed = now;  // when the link has passed the chunk's last byte
      if (rateMbit > 0) {
        const auto onLink = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(static_cast<double>(n) * 8 / (rateMbit * 1e6)));
        passed = std::max(now, p->linkFreeAt) + onLink;
        p->linkFreeAt = passed;
      }
      p->pending.push_back({passed + delay, now, std::string(buffer, static_cast<std::size_t>(n)), 0});
    }
    // Hand over what is due.
    for (auto& s : sessions) {
      for (Pipe* p : {&s->up, &s->down}) {
        while (!p->pending.empty() && p->pending.front().due <= Clock::now()) {
          Chunk& c = p->pending.front();
          ssize_t n = ::send(p->to, c.bytes.data() + c.sent, c.bytes.size() - c.sent, MSG_NOSIGNAL);
          if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) break;
            s->dead = true;
            break;
          }
          c.sent += static_cast<std::size_t>(n);
          if (c.sent < c.bytes.size()) continue;
          const double ms = std::chrono::duration<double, std::milli>(Clock::now() - c.arrived).count();
          p->stats->add(ms, c.bytes.size());
          p->pending.pop_front();
        }
      }
      const bool drained = s->up.pending.empty() && s->down.pending.empty();
      if (s->dead || (drained && (s->up.fromClosed || s->down.fromClosed))) {
        closeFd(s->client);
        closeFd(s->server);
        s->dead = true;
      }
    }
    sessions.erase(std::remove_if(sessions.begin(), sessions.end(), [](const auto& s) { return s->dead; }),
                   sessions.end());
  }
  writeStats(statsFile, delayMs, rateMbit, realTime, upStats, downStats, sessionCount);
  ::close(listener);
  return 0;
}
