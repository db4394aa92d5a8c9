#include "http_service.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "client_address.h"
#include "http_request_parser.h"
#include "request_handler.h"

namespace kart::service {
namespace {

using Clock = std::chrono::steady_clock;
using Request = HttpRequestParser::Request;

// Beyond the head and body limits, chunk framing may add this much before a 413.
constexpr std::size_t kMaxBuffered = HttpRequestParser::kMaxHeadBytes + 4 * RequestHandler::kMaxBodyBytes;
// After a refusal the client may still be sending; its bytes are read and dropped this long so
// that our answer is not lost to a reset.
constexpr auto kLinger = std::chrono::milliseconds(1000);
constexpr int kTickMillis = 100;

// Paths come from the client, so they could smuggle newlines or terminal escapes into the
// log; keep lines printable and short.
std::string printable(const std::string& text) {
  constexpr std::size_t kMax = 200;
  std::string out;
  for (const char c : text.substr(0, kMax)) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && c != '\\') {
      out.push_back(c);
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
      out += escaped;
    }
  }
  if (text.size() > kMax) out += "...";
  return out;
}

const char* phrase(int status) {
  switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 414: return "URI Too Long";
    case 408: return "Request Timeout";
    case 413: return "Content Too Large";
    case 415: return "Unsupported Media Type";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return status < 500 ? "Bad Request" : "Internal Server Error";
  }
}

// An HTTP/1.0 client keeps the connection open only when told so.
std::string answer(int status, const std::string& type, const std::string& body, bool close, bool head,
                   bool http10 = false, const std::vector<std::pair<std::string, std::string>>& headers = {}) {
  std::string out = "HTTP/1.1 " + std::to_string(status) + " " + phrase(status) + "\r\n";
  // A 304 has no body, and no length but the one a 200 would have had.
  if (status != 304) out += "Content-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  for (const auto& [name, value] : headers) out += name + ": " + value + "\r\n";
  if (status == 405) out += "Allow: POST\r\n";
  if (close) out += "Connection: close\r\n";
  else if (http10) out += "Connection: keep-alive\r\n";
  out += "\r\n";
  if (!head && status != 304) out += body;
  return out;
}

enum class Phase { Idle, Reading, Handling, Writing, Lingering };

struct Connection {
  std::uint64_t id = 0;
  int fd = -1;
  SSL* ssl = nullptr;
  Phase phase = Phase::Idle;
  std::string in;
  std::string out;
  std::size_t written = 0;
  Clock::time_point deadline;
  Clock::time_point idleSince;
  bool peerDone = false;    // the client closed its sending side
  bool closeAfter = false;  // close once the answer is out
  bool linger = false;      // ... after reading and dropping what still comes
  bool sentContinue = false;
  bool head = false;
  bool http10 = false;
  std::string method, path;
  std::size_t bodyBytes = 0;
  std::string peer;  // the client's address, for the rate limit only

  ~Connection() {
    if (ssl) SSL_free(ssl);
    if (fd >= 0) ::close(fd);
  }
  // > 0 bytes, 0 would block, < 0 closed or failed.
  long receive(char* buffer, std::size_t size) {
    if (ssl) {
      const int n = SSL_read(ssl, buffer, static_cast<int>(size));
      if (n > 0) return n;
      const int e = SSL_get_error(ssl, n);
      return e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE ? 0 : -1;
    }
    const ssize_t n = ::recv(fd, buffer, size, 0);
    if (n > 0) return n;
    return n < 0 && (errno == EAGAIN || errno == EINTR) ? 0 : -1;
  }
  long send(const char* data, std::size_t size) {
    if (ssl) {
      const int n = SSL_write(ssl, data, static_cast<int>(size));
      if (n > 0) return n;
      const int e = SSL_get_error(ssl, n);
      return e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE ? 0 : -1;
    }
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n >= 0) return n;
    return errno == EAGAIN || errno == EINTR ? 0 : -1;
  }
};

struct Answered {
  std::uint64_t id;
  ServiceResponse response;
};

// The cores this process may run on: one event loop each.
std::size_t usableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<std::size_t>(CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

// Descriptors left for the connections once everything else is open: what the system allows
// less what is open now less a reserve for what the store and the log may still open.
std::size_t connectionsAllowed() {
  constexpr std::size_t kReserve = 16;
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) != 0) return 64;
  if (files.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
  std::error_code error;
  std::size_t open = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error))
    ++open;
  if (error) open = 64;
  const auto limit = static_cast<std::size_t>(files.rlim_cur);
  return limit > open + kReserve + 1 ? limit - open - kReserve : 1;
}

// Takes every descriptor the system allows; gives the soft limit.
std::size_t raiseDescriptorLimit() {
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) != 0) return 1024;
  files.rlim_cur = files.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &files);
  ::getrlimit(RLIMIT_NOFILE, &files);
  return files.rlim_cur == RLIM_INFINITY ? SIZE_MAX : static_cast<std::size_t>(files.rlim_cur);
}

}  // namespace

// One event loop: its own listening socket on the shared port (SO_REUSEPORT lets the kernel
// spread newcomers), its own epoll set and connections, run by one thread. Requests that only
// read (time, adverts) are answered on the loop; reports go to the shared workers, which may
// wait for the store.
struct HttpService::Loop {
  HttpService::Impl& service;
  int listenFd = -1;
  int epollFd = -1;
  int wakeFd = -1;
  int spareFd = -1;  // held for the moment all others are taken
  bool listenerResting = false;
  std::unordered_map<std::uint64_t, std::unique_ptr<Connection>> connections;
  std::uint64_t nextId = 1;
  std::vector<Answered> answeredHere;  // answers made on the loop, sent after the events
  std::mutex doneMutex;                // guards done
  std::vector<Answered> done;          // answers from the workers
  std::string logBuffer;               // access log lines not yet written
  std::atomic<std::size_t> idle{0};    // connections in Phase::Idle, read by the other loops
  std::atomic<std::size_t> evictWanted{0};  // idle connections other loops asked us to close,
  std::atomic<Clock::rep> evictBefore{0};    // ... of those idle since before this moment

  explicit Loop(HttpService::Impl& s) : service(s) {}
  ~Loop() {
    connections.clear();
    for (int fd : {listenFd, epollFd, wakeFd, spareFd}) {
      if (fd >= 0) ::close(fd);
    }
  }

  void wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(wakeFd, &one, sizeof one);
  }

  void log(const Connection& c, int status);
  void flushLog();
  void accept(Clock::time_point now);
  void acceptWithoutDescriptors();
  void restListener();
  void wakeListener();
  bool evictIdle(Clock::time_point before = Clock::time_point::max());
  bool makeRoom(Clock::time_point now);
  void setPhase(Connection& c, Phase phase);
  void close(Connection& c);
  void refuse(Connection& c, int status, const std::string& reason, Clock::time_point now);
  void startWriting(Connection& c, std::string bytes, Clock::time_point now);
  void receive(Connection& c, Clock::time_point now);
  bool parse(Connection& c, Clock::time_point now);
  void flush(Connection& c, Clock::time_point now);
  void send(Answered& a, Clock::time_point now);
  void finishAnswers(Clock::time_point now);
  void sweep(Clock::time_point now);
  bool busy() const;
  bool run();
};

struct HttpService::Impl {
  struct Job {
    Loop* loop;
    std::uint64_t id;
    ServiceRequest request;
  };

  const RequestHandler& handler;
  Config config;
  HttpRequestParser parser{RequestHandler::kMaxBodyBytes};
  SSL_CTX* tls = nullptr;
  int accessLogFd = -1;
  std::atomic<bool> stopping{false};
  std::atomic<std::size_t> openConnections{0};  // all loops together
  std::vector<std::unique_ptr<Loop>> loops;

  std::mutex mutex;  // guards jobs, workersQuit, workers, idleWorkers
  std::condition_variable jobReady;
  std::deque<Job> jobs;
  bool workersQuit = false;
  // Started as reports come and none is free, up to config.threads: a service that only
  // answers the time holds none.
  std::vector<std::thread> workers;
  std::size_t idleWorkers = 0;

  Impl(const RequestHandler& h, Config c) : handler(h), config(std::move(c)) {}
  ~Impl() {
    quitWorkers();
    loops.clear();
    if (accessLogFd >= 0) ::close(accessLogFd);
    if (tls) SSL_CTX_free(tls);
  }

  void quitWorkers() {
    {
      std::lock_guard lock(mutex);
      jobs.clear();
      workersQuit = true;
    }
    jobReady.notify_all();
    std::vector<std::thread> finishing;
    {
      std::lock_guard lock(mutex);
      finishing.swap(workers);
    }
    for (auto& w : finishing) w.join();
  }

  // Queues a request that may wait; called by the loops.
  void queue(Job job) {
    {
      std::lock_guard lock(mutex);
      if (workersQuit) return;
      jobs.push_back(std::move(job));
      if (idleWorkers < jobs.size() && workers.size() < config.threads) workers.emplace_back([this] { work(); });
    }
    jobReady.notify_one();
  }

  void work() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex);
        ++idleWorkers;
        jobReady.wait(lock, [&] { return workersQuit || !jobs.empty(); });
        --idleWorkers;
        if (jobs.empty()) return;
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      ServiceResponse response = handle(job.request);
      {
        std::lock_guard lock(job.loop->doneMutex);
        job.loop->done.push_back({job.id, std::move(response)});
      }
      job.loop->wake();
    }
  }

  ServiceResponse handle(const ServiceRequest& request) const {
    try {
      return handler.handle(request);
    } catch (...) {
      std::fprintf(stderr, "request handler threw\n");
      return {500, "text/plain", "internal error"};
    }
  }

  bool run() {
    std::vector<std::thread> others;
    std::atomic<bool> failed{false};
    for (std::size_t i = 1; i < loops.size(); ++i) {
      others.emplace_back([this, i, &failed] {
        if (!loops[i]->run()) failed = true;
      });
    }
    bool ok = loops[0]->run();
    // One loop failing ends them all: a half-served port is worse than a stopped one.
    if (!ok) {
      stopping = true;
      for (auto& loop : loops) loop->wake();
    }
    for (auto& t : others) t.join();
    // Workers finish the request they hold (a report is committed or not, never half), and
    // the rest of the queue belongs to connections that are closed by now.
    quitWorkers();
    return ok && !failed;
  }
};

void HttpService::Loop::log(const Connection& c, int status) {
  // Server errors always reach stderr; every request only when an access log is asked for. The
  // body is never logged, only its size.
  if (status < 500 && service.accessLogFd < 0) return;
  char line[512];
  const int n = std::snprintf(line, sizeof line, "%s %s %d %zu\n", c.method.empty() ? "-" : printable(c.method).c_str(),
                              c.path.empty() ? "-" : printable(c.path).c_str(), status, c.bodyBytes);
  if (n <= 0) return;
  const std::size_t size = std::min(static_cast<std::size_t>(n), sizeof line - 1);
  if (status >= 500) std::fwrite(line, 1, size, stderr);  // stderr is unbuffered: one write a line
  if (service.accessLogFd < 0) return;
  logBuffer.append(line, size);
  if (logBuffer.size() >= 32 * 1024) flushLog();
}

void HttpService::Loop::flushLog() {
  // Whole lines in one write to an O_APPEND file: the loops' lines never interleave mid-line.
  if (logBuffer.empty() || service.accessLogFd < 0) return;
  [[maybe_unused]] auto n = ::write(service.accessLogFd, logBuffer.data(), logBuffer.size());
  logBuffer.clear();
}

namespace {

void refuseBusy(int fd) {
  static const std::string busy = answer(503, "text/plain", "busy", true, false);
  [[maybe_unused]] auto n = ::send(fd, busy.data(), busy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  ::close(fd);
}

}  // namespace

// Out of descriptors, the listener stays readable: accepting nothing would spin the loop and
// leave the newcomer hanging. An idle connection is closed to make room; else the spare
// descriptor is given up to take the newcomer, answer it 503 and close it; failing even that,
// the listener rests until the next sweep.
void HttpService::Loop::acceptWithoutDescriptors() {
  if (evictIdle()) return;
  if (spareFd >= 0) {
    ::close(spareFd);
    spareFd = -1;
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) refuseBusy(fd);
    spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) return;
  }
  restListener();
}

void HttpService::Loop::restListener() {
  if (listenerResting) return;
  epoll_event ev{};
  ev.data.u64 = 0;
  if (::epoll_ctl(epollFd, EPOLL_CTL_MOD, listenFd, &ev) == 0) listenerResting = true;
}

void HttpService::Loop::wakeListener() {
  if (!listenerResting || listenFd < 0) return;
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = 0;
  if (::epoll_ctl(epollFd, EPOLL_CTL_MOD, listenFd, &ev) == 0) listenerResting = false;
}

void HttpService::Loop::accept(Clock::time_point now) {
  // A bounded batch, so that one loop flooded with newcomers still serves its connections.
  for (int accepted = 0; accepted < 256; ++accepted) {
    sockaddr_storage from{};
    socklen_t fromSize = sizeof from;
    const int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&from), &fromSize, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      const int error = errno;
      if (error == EINTR || error == ECONNABORTED) continue;
      if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM) acceptWithoutDescriptors();
      return;
    }
    const int one = 1;
    // Head and body go out in one write, but a 100 Continue must not wait for an ACK.
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (service.openConnections >= service.config.maxConnections && !makeRoom(now)) {
      refuseBusy(fd);
      continue;
    }
    auto c = std::make_unique<Connection>();
    c->id = nextId++;
    c->fd = fd;
    c->deadline = now + service.config.idleTimeout;
    c->idleSince = now;
    char text[INET6_ADDRSTRLEN] = "";
    if (from.ss_family == AF_INET6)
      ::inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&from)->sin6_addr, text, sizeof text);
    else
      ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&from)->sin_addr, text, sizeof text);
    c->peer = text;
    if (service.tls) {
      c->ssl = SSL_new(service.tls);
      if (!c->ssl || SSL_set_fd(c->ssl, fd) != 1) continue;
      SSL_set_accept_state(c->ssl);
    }
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
    ev.data.u64 = c->id;
    if (::epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &ev) != 0) continue;
    Connection& added = *c;
    connections.emplace(c->id, std::move(c));
    ++service.openConnections;
    ++idle;
    // The request may already be waiting (also for TLS, whose handshake starts here).
    receive(added, now);
  }
}

// Makes room by closing this loop's keep-alive connection idle the longest (and since before
// `before`: a connection accepted after another loop asked is not the one it counted).
bool HttpService::Loop::evictIdle(Clock::time_point before) {
  Connection* oldest = nullptr;
  for (auto& [id, c] : connections) {
    if (c->phase == Phase::Idle && c->idleSince < before && (!oldest || c->idleSince < oldest->idleSince))
      oldest = c.get();
  }
  if (!oldest) return false;
  close(*oldest);
  return true;
}

void HttpService::Loop::close(Connection& c) {
  if (c.phase == Phase::Idle) --idle;
  if (connections.erase(c.id) > 0) --service.openConnections;
}

void HttpService::Loop::setPhase(Connection& c, Phase phase) {
  if (c.phase == Phase::Idle && phase != Phase::Idle) --idle;
  if (c.phase != Phase::Idle && phase == Phase::Idle) ++idle;
  c.phase = phase;
}

// At the cap: this loop's idle connection makes room, else another loop's (it closes one when
// it next wakes, so the total is over the cap by at most a connection per loop for a moment).
bool HttpService::Loop::makeRoom(Clock::time_point now) {
  if (evictIdle()) return true;
  for (auto& other : service.loops) {
    if (other.get() == this || other->idle.load() <= other->evictWanted.load()) continue;
    Clock::rep before = other->evictBefore.load();
    while (before < now.time_since_epoch().count() &&
           !other->evictBefore.compare_exchange_weak(before, now.time_since_epoch().count())) {
    }
    ++other->evictWanted;
    other->wake();
    return true;
  }
  return false;
}

void HttpService::Loop::refuse(Connection& c, int status, const std::string& reason, Clock::time_point now) {
  log(c, status);
  c.closeAfter = true;
  c.linger = true;
  c.in.clear();
  c.in.shrink_to_fit();
  startWriting(c, answer(status, "text/plain", reason, true, false), now);
}

void HttpService::Loop::startWriting(Connection& c, std::string bytes, Clock::time_point now) {
  setPhase(c, Phase::Writing);
  c.out = std::move(bytes);
  c.written = 0;
  c.deadline = now + service.config.requestDeadline;
  flush(c, now);
}

// Reads what the socket has, as far as this phase wants it. Edge-triggered: a phase that
// leaves bytes in the socket comes back for them itself.
void HttpService::Loop::receive(Connection& c, Clock::time_point now) {
  char buffer[16 * 1024];
  while (c.phase == Phase::Idle || c.phase == Phase::Reading || c.phase == Phase::Lingering) {
    const long n = c.receive(buffer, sizeof buffer);
    if (n == 0) return;
    if (n < 0) {
      c.peerDone = true;
      if (c.phase == Phase::Reading && parse(c, now)) return;
      if (c.phase == Phase::Handling) return;  // answered after the events; closed then
      return close(c);
    }
    if (c.phase == Phase::Lingering) continue;
    if (c.phase == Phase::Idle) {
      setPhase(c, Phase::Reading);
      c.deadline = now + service.config.requestDeadline;
    }
    c.in.append(buffer, static_cast<std::size_t>(n));
    if (!parse(c, now)) return;
  }
}

// Returns false when the connection stopped reading (answered, refused or closed).
bool HttpService::Loop::parse(Connection& c, Clock::time_point now) {
  Request request;
  const auto outcome = service.parser.parse(c.in, request);
  if (outcome.state == HttpRequestParser::State::Refused) {
    c.method = request.method;
    c.path = request.path;
    refuse(c, outcome.status, outcome.reason, now);
    return false;
  }
  if (outcome.state == HttpRequestParser::State::NeedMore) {
    if (c.in.size() > kMaxBuffered) {
      refuse(c, outcome.headComplete ? 413 : 431,
             outcome.headComplete ? "body larger than 16 KiB" : "request head larger than 8 KiB", now);
      return false;
    }
    if (c.peerDone) return false;
    if (outcome.headComplete && request.expectContinue && !c.sentContinue) {
      c.sentContinue = true;
      static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
      c.send(kContinue, sizeof kContinue - 1);  // tiny: fits an empty socket buffer
    }
    return true;
  }
  c.in.erase(0, outcome.consumed);
  setPhase(c, Phase::Handling);
  c.closeAfter = !request.keepAlive || c.peerDone || service.stopping;
  c.head = request.method == "HEAD";
  c.http10 = request.http10;
  c.method = request.method;
  c.path = request.path;
  c.bodyBytes = request.body.size();
  ServiceRequest job{request.method, request.path, request.contentType, std::move(request.body),
                     ClientAddress::resolve(c.peer, request.forwardedFor, service.config.trustedProxies),
                     std::move(request.acceptEncoding), std::move(request.ifNoneMatch)};
  if (!RequestHandler::mayWait(job)) {
    // Answered after this round of events rather than here, so that a client pipelining many
    // requests never makes the loop recurse.
    answeredHere.push_back({c.id, service.handle(job)});
    return false;
  }
  service.queue({this, c.id, std::move(job)});
  return false;
}

void HttpService::Loop::flush(Connection& c, Clock::time_point now) {
  while (c.phase == Phase::Writing && c.written < c.out.size()) {
    const long n = c.send(c.out.data() + c.written, c.out.size() - c.written);
    if (n == 0) return;
    if (n < 0) return close(c);
    c.written += static_cast<std::size_t>(n);
  }
  if (c.phase != Phase::Writing) return;
  if (c.closeAfter) {
    if (!c.linger) return close(c);
    setPhase(c, Phase::Lingering);
    c.deadline = now + kLinger;
    if (c.ssl) SSL_shutdown(c.ssl);
    ::shutdown(c.fd, SHUT_WR);
    return receive(c, now);
  }
  c.out.clear();
  if (c.out.capacity() > 4096) c.out.shrink_to_fit();
  c.sentContinue = false;
  c.method.clear();
  c.path.clear();
  c.bodyBytes = 0;
  setPhase(c, Phase::Idle);
  c.idleSince = now;
  c.deadline = now + service.config.idleTimeout;
  if (!c.in.empty()) {
    // A pipelined request was waiting behind this answer.
    setPhase(c, Phase::Reading);
    c.deadline = now + service.config.requestDeadline;
    if (!parse(c, now)) return;
  }
  receive(c, now);
}

void HttpService::Loop::send(Answered& a, Clock::time_point now) {
  auto it = connections.find(a.id);
  if (it == connections.end()) return;
  Connection& c = *it->second;
  log(c, a.response.status);
  if (service.stopping) c.closeAfter = true;
  startWriting(c, answer(a.response.status, a.response.contentType, a.response.body, c.closeAfter, c.head, c.http10,
                        a.response.headers),
               now);
}

void HttpService::Loop::finishAnswers(Clock::time_point now) {
  std::vector<Answered> finished;
  {
    std::lock_guard lock(doneMutex);
    finished.swap(done);
  }
  for (auto& a : finished) send(a, now);
  // Answering may take the next pipelined request, whose answer lands here again: a loop,
  // not a recursion, and bounded by what the connection has buffered.
  while (!answeredHere.empty()) {
    std::vector<Answered> batch;
    batch.swap(answeredHere);
    for (auto& a : batch) send(a, now);
  }
}

// Deadlines, and on stop the connections that have no answer coming.
void HttpService::Loop::sweep(Clock::time_point now) {
  std::vector<Connection*> late;
  for (auto& [id, c] : connections) {
    const bool unanswered = c->phase == Phase::Idle || c->phase == Phase::Reading || c->phase == Phase::Lingering;
    if ((service.stopping && unanswered) || (c->phase != Phase::Handling && now >= c->deadline)) late.push_back(c.get());
  }
  for (Connection* c : late) {
    if (c->phase == Phase::Reading && !service.stopping) refuse(*c, 408, "request not received in time", now);
    else close(*c);
  }
}

bool HttpService::Loop::busy() const {
  return std::any_of(connections.begin(), connections.end(), [](const auto& entry) {
    return entry.second->phase == Phase::Handling || entry.second->phase == Phase::Writing;
  });
}

bool HttpService::Loop::run() {
  constexpr std::uint64_t kListen = 0, kWake = UINT64_MAX;
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = kListen;
  if (::epoll_ctl(epollFd, EPOLL_CTL_ADD, listenFd, &ev) != 0) return false;
  ev.data.u64 = kWake;
  if (::epoll_ctl(epollFd, EPOLL_CTL_ADD, wakeFd, &ev) != 0) return false;
  Clock::time_point lastSweep = Clock::now();
  std::optional<Clock::time_point> drainUntil;
  epoll_event events[256];
  bool ok = true;
  for (;;) {
    const int n = ::epoll_wait(epollFd, events, 256, kTickMillis);
    if (n < 0 && errno != EINTR) {
      ok = false;
      break;
    }
    const auto now = Clock::now();
    for (int i = 0; i < n; ++i) {
      const std::uint64_t id = events[i].data.u64;
      if (id == kListen) {
        if (!service.stopping) accept(now);
      } else if (id == kWake) {
        std::uint64_t count;
        [[maybe_unused]] auto r = ::read(wakeFd, &count, sizeof count);
      } else if (auto it = connections.find(id); it != connections.end()) {
        Connection& c = *it->second;
        if (c.phase == Phase::Writing) flush(c, now);
        else receive(c, now);
      }
    }
    finishAnswers(now);
    for (; evictWanted > 0; --evictWanted) {
      if (!evictIdle(Clock::time_point(Clock::duration(evictBefore.load())))) {
        evictWanted = 0;
        break;
      }
    }
    if (service.stopping && !drainUntil) {
      // Writes in flight get a little time; nothing new is accepted.
      drainUntil = now + service.config.requestDeadline / 2;
      ::epoll_ctl(epollFd, EPOLL_CTL_DEL, listenFd, nullptr);
      ::close(listenFd);
      listenFd = -1;
      sweep(now);
    }
    if (now - lastSweep >= std::chrono::milliseconds(kTickMillis) || service.stopping) {
      lastSweep = now;
      sweep(now);
      wakeListener();
      flushLog();
    }
    if (drainUntil && (!busy() || now >= *drainUntil)) break;
  }
  flushLog();
  service.openConnections -= connections.size();
  connections.clear();
  idle = 0;
  return ok;
}

HttpService::HttpService(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

HttpService::~HttpService() = default;

Result<std::unique_ptr<HttpService>> HttpService::create(const RequestHandler& handler, const Config& config) {
  using R = Result<std::unique_ptr<HttpService>>;
  auto impl = std::make_unique<Impl>(handler, config);
  if (!config.certFile.empty()) {
    impl->tls = SSL_CTX_new(TLS_server_method());
    if (!impl->tls || SSL_CTX_use_certificate_chain_file(impl->tls, config.certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(impl->tls, config.keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(impl->tls) != 1) {
      ERR_clear_error();
      return R::failure("cannot load the TLS certificate or key");
    }
    SSL_CTX_set_mode(impl->tls, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  }
  if (!config.accessLog.empty()) {
    impl->accessLogFd = ::open(config.accessLog.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0640);
    if (impl->accessLogFd < 0) return R::failure("cannot open the access log " + config.accessLog);
  }
  // Each loop holds four descriptors of its own: at a low limit, fewer loops leave the rest to
  // the connections.
  const std::size_t descriptors = raiseDescriptorLimit();
  std::size_t loops = config.loops > 0 ? config.loops : usableCores();
  loops = std::max<std::size_t>(1, std::min(loops, descriptors / 16));
  for (std::size_t i = 0; i < loops; ++i) {
    auto loop = std::make_unique<Loop>(*impl);
    loop->epollFd = ::epoll_create1(EPOLL_CLOEXEC);
    loop->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    loop->spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (loop->epollFd < 0 || loop->wakeFd < 0) return R::failure("cannot create the event loop");
    impl->loops.push_back(std::move(loop));
  }
  return R::success(std::unique_ptr<HttpService>(new HttpService(std::move(impl))));
}

Result<int> HttpService::bind(const std::string& host, int port) {
  const std::string where = "cannot listen on " + host + ":" + std::to_string(port);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
    return Result<int>::failure(where);
  sockaddr_storage address{};
  std::memcpy(&address, found->ai_addr, found->ai_addrlen);
  const socklen_t addressSize = found->ai_addrlen;
  const int family = found->ai_family;
  ::freeaddrinfo(found);
  // Every loop listens on the same port; the first bind picks it when port is 0.
  int bound = -1;
  for (auto& loop : impl_->loops) {
    const int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int one = 1;
    bool ok = fd >= 0 && ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) == 0 &&
              ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one) == 0 &&
              ::bind(fd, reinterpret_cast<sockaddr*>(&address), addressSize) == 0 && ::listen(fd, SOMAXCONN) == 0;
    sockaddr_storage local{};
    socklen_t size = sizeof local;
    ok = ok && ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) == 0;
    if (!ok) {
      if (fd >= 0) ::close(fd);
      for (auto& l : impl_->loops) {
        if (l->listenFd >= 0) ::close(l->listenFd);
        l->listenFd = -1;
      }
      return Result<int>::failure(where);
    }
    loop->listenFd = fd;
    if (bound < 0) {
      const auto* v4 = reinterpret_cast<const sockaddr_in*>(&local);
      const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&local);
      bound = ntohs(local.ss_family == AF_INET6 ? v6->sin6_port : v4->sin_port);
      if (family == AF_INET6) reinterpret_cast<sockaddr_in6*>(&address)->sin6_port = htons(static_cast<uint16_t>(bound));
      else reinterpret_cast<sockaddr_in*>(&address)->sin_port = htons(static_cast<uint16_t>(bound));
    }
  }
  return Result<int>::success(bound);
}

bool HttpService::serve() {
  if (impl_->loops.empty() || impl_->loops.front()->listenFd < 0) return false;
  impl_->config.maxConnections = std::min(impl_->config.maxConnections, connectionsAllowed());
  return impl_->run();
}

void HttpService::stop() {
  impl_->stopping = true;
  for (auto& loop : impl_->loops) loop->wake();
}

}  // namespace kart::service
