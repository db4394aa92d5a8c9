// kart-service while 200 slow clients hang on: time queries/s and p99 latency of the other
// clients. Usage: kart_service_slow_clients_bench [KART_SERVICE] (default: the built one).
// Each of RUNS (3) runs: 200 connections send one byte of a request a second (the service
// ends each after its request deadline; they reconnect), while 4 threads x 16 keep-alive
// connections send time queries for 5 s. Prints each run and the medians.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSlowClients = 200, kThreads = 4, kConnectionsPerThread = 16, kRuns = 3;
constexpr auto kDuration = std::chrono::seconds(5);
const std::string kQuery =
    "POST / HTTP/1.1\r\nHost: b\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: 9\r\n\r\ntime=true";

// Returns a connected blocking socket that the caller must close, or -1 if the connection fails.
// TCP_NODELAY sends small writes at once instead of holding them back to be joined, which matters
// for clients that send single bytes.
int connectTo(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Forks and runs the service with its standard output on a pipe, then blocks until the first line
// has arrived. Port 0 lets the system pick a free port, and the number after the line's last colon
// is taken as that port: a line ending in ":43817" gives 43817. If the program can't be run, the
// child exits, the pipe ends with no line and port becomes -1.
pid_t startService(const char* path, int& port) {
  int out[2];
  if (pipe(out) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    const int devnull = ::open("/dev/null", O_WRONLY);
    dup2(devnull, 2);  // one log line per request would measure the terminal
    execl(path, path, "--listen", "127.0.0.1:0", "--db", "/tmp/kart-slow-bench.db", "--no-rate-limit", nullptr);
    _exit(127);
  }
  // The parent must drop its own writing end, or the read below would never see the end of the
  // pipe when the child dies.
  close(out[1]);
  std::string line;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  const auto colon = line.rfind(':');
  port = colon == std::string::npos ? -1 : std::atoi(line.c_str() + colon + 1);
  return pid;
}

struct Figures {
  double perSecond;
  double p99Millis;
};

// Measures one run against the service on this port. A background thread keeps the slow
// connections going while the workers collect latencies until a common deadline; the workers are
// joined first and the slow thread is stopped afterwards, so the load lasts through the whole
// measurement.
Figures run(int port) {
  std::atomic<bool> done{false};
  std::thread slow([&] {
    std::vector<int> fds(kSlowClients, -1);
    // One position shared by all slow clients: in a round each sends the same byte, for example
    // the 'S' of "POST" in the third.
    std::size_t sent = 0;
    while (!done) {
      for (int& fd : fds) {
        if (fd < 0) fd = connectTo(port);
        // A failed send means the connection is gone; it is marked -1 and opened again in the next
        // round.
        if (fd >= 0 && send(fd, kQuery.data() + (sent % kQuery.size()), 1, MSG_NOSIGNAL) != 1) {
          close(fd);
          fd = -1;
        }
      }
      ++sent;
      // The second's pause is cut into ten parts so that the thread notices done within about 100
      // ms.
      for (int i = 0; i < 10 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (int fd : fds) {
      if (fd >= 0) close(fd);
    }
  });
  // Gives the slow clients time to connect before the measurement starts.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Sized before the threads start, and each worker appends only to its own entry, so no lock is
  // needed.
  std::vector<std::vector<double>> latencies(kThreads);
  std::vector<std::thread> workers;
  const auto until = Clock::now() + kDuration;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, t] {
      std::vector<int> fds;
      for (int i = 0; i < kConnectionsPerThread; ++i) fds.push_back(connectTo(port));
      char buffer[1024];
      while (Clock::now() < until) {
        // One query on each connection, then every answer: 16 requests in flight per thread.
        const auto sentAt = Clock::now();
        for (int fd : fds) send(fd, kQuery.data(), kQuery.size(), MSG_NOSIGNAL);
        for (int fd : fds) {
          std::string reply;
          // An answer counts as complete once the blank line and 10 bytes after it are there: 4 +
          // 10 = 14. With the blank line at offset 100, reading goes on until 114 bytes have come.
          while (reply.find("\r\n\r\n") == std::string::npos || reply.size() < reply.find("\r\n\r\n") + 14) {
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            reply.append(buffer, static_cast<std::size_t>(n));
          }
          // Counted from the start of the batch, so it includes the time spent reading the answers
          // of the connections before this one.
          latencies[t].push_back(std::chrono::duration<double, std::milli>(Clock::now() - sentAt).count());
        }
      }
      for (int fd : fds) close(fd);
    });
  }
  for (auto& w : workers) w.join();
  done = true;
  slow.join();
  std::vector<double> all;
  for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  const double seconds = std::chrono::duration<double>(kDuration).count();
  // The 99th percentile by index: of 1000 sorted latencies it is number 990, counting from 0. The
  // rate divides by the nominal 5 s, so 100,000 answers give 20,000 a second.
  return {all.size() / seconds, all.empty() ? 0 : all[all.size() * 99 / 100]};
}

}  // namespace

int main(int argc, char** argv) {
  // Set before the fork; an ignored signal stays ignored across exec, so the service starts out
  // with it ignored too.
  signal(SIGPIPE, SIG_IGN);
  const char* path = argc > 1 ? argv[1] : KART_SERVICE_PATH;
  int port = -1;
  const pid_t service = startService(path, port);
  if (service < 0 || port <= 0) {
    std::fprintf(stderr, "kart-service did not start\n");
    return 1;
  }
  std::vector<double> rates, p99s;
  for (int i = 0; i < kRuns; ++i) {
    const Figures f = run(port);
    std::printf("run %d: %.0f time queries/s, p99 %.2f ms\n", i + 1, f.perSecond, f.p99Millis);
    rates.push_back(f.perSecond);
    p99s.push_back(f.p99Millis);
  }
  kill(service, SIGTERM);
  // Waits for the service to exit, so that it no longer has the database open when the files are
  // unlinked.
  waitpid(service, nullptr, 0);
  unlink("/tmp/kart-slow-bench.db");
  unlink("/tmp/kart-slow-bench.db-wal");
  unlink("/tmp/kart-slow-bench.db-shm");
  // With three runs, index 1 is the median. The two lists are sorted separately, so the medians
  // may come from different runs.
  std::sort(rates.begin(), rates.end());
  std::sort(p99s.begin(), p99s.end());
  std::printf("under %d slow clients: %.0f time queries/s (target >= 20000: %s), p99 %.2f ms (target <= 10: %s)\n",
              kSlowClients, rates[kRuns / 2], rates[kRuns / 2] >= 20000 ? "ok" : "MISSED", p99s[kRuns / 2],
              p99s[kRuns / 2] <= 10 ? "ok" : "MISSED");
  return 0;
}
