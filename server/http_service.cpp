#include "http_service.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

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

std::string answer(int status, const std::string& type, const std::string& body, bool close, bool head,
                   const std::vector<std::pair<std::string, std::string>>& headers = {}) {
  std::string out = "HTTP/1.1 " + std::to_string(status) + " " + phrase(status) + "\r\n";
  // A 304 has no body, and no length but the one a 200 would have had.
  if (status != 304) out += "Content-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  for (const auto& [name, value] : headers) out += name + ": " + value + "\r\n";
  if (status == 405) out += "Allow: POST\r\n";
  if (close) out += "Connection: close\r\n";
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

struct Job {
  std::uint64_t id;
  ServiceRequest request;
};
struct Answered {
  std::uint64_t id;
  ServiceResponse response;
};

}  // namespace

struct HttpService::Impl {
  const RequestHandler& handler;
  Config config;
  HttpRequestParser parser{RequestHandler::kMaxBodyBytes};
  SSL_CTX* tls = nullptr;
  int listenFd = -1;
  int epollFd = -1;
  int wakeFd = -1;
  std::atomic<bool> stopping{false};
  std::unordered_map<std::uint64_t, std::unique_ptr<Connection>> connections;
  std::uint64_t nextId = 1;

  std::mutex mutex;  // guards jobs, done, workersQuit
  std::condition_variable jobReady;
  std::deque<Job> jobs;
  std::vector<Answered> done;
  bool workersQuit = false;
  std::vector<std::thread> workers;

  Impl(const RequestHandler& h, Config c) : handler(h), config(std::move(c)) {}
  ~Impl() {
    {
      std::lock_guard lock(mutex);
      workersQuit = true;
    }
    jobReady.notify_all();
    for (auto& w : workers) w.join();
    connections.clear();
    for (int fd : {listenFd, epollFd, wakeFd}) {
      if (fd >= 0) ::close(fd);
    }
    if (tls) SSL_CTX_free(tls);
  }

  void wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(wakeFd, &one, sizeof one);
  }

  void work() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex);
        jobReady.wait(lock, [&] { return workersQuit || !jobs.empty(); });
        if (jobs.empty()) return;
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      ServiceResponse response;
      try {
        response = handler.handle(job.request);
      } catch (...) {
        std::fprintf(stderr, "request handler threw\n");
        response = {500, "text/plain", "internal error"};
      }
      {
        std::lock_guard lock(mutex);
        done.push_back({job.id, std::move(response)});
      }
      wake();
    }
  }

  void log(const Connection& c, int status) const {
    // One fprintf per line: stderr is unbuffered, so lines never interleave. The body is never
    // logged, only its size.
    std::fprintf(stderr, "%s %s %d %zu\n", c.method.empty() ? "-" : printable(c.method).c_str(),
                 c.path.empty() ? "-" : printable(c.path).c_str(), status, c.bodyBytes);
  }

  void accept(Clock::time_point now) {
    for (;;) {
      sockaddr_storage from{};
      socklen_t fromSize = sizeof from;
      const int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&from), &fromSize, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) return;
      const int one = 1;
      // Head and body go out in one write, but a 100 Continue must not wait for an ACK.
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      if (connections.size() >= config.maxConnections && !evictIdle()) {
        static const std::string busy = answer(503, "text/plain", "busy", true, false);
        [[maybe_unused]] auto n = ::send(fd, busy.data(), busy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::close(fd);
        continue;
      }
      auto c = std::make_unique<Connection>();
      c->id = nextId++;
      c->fd = fd;
      c->deadline = now + config.idleTimeout;
      c->idleSince = now;
      char text[INET6_ADDRSTRLEN] = "";
      if (from.ss_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&from)->sin6_addr, text, sizeof text);
      else
        ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&from)->sin_addr, text, sizeof text);
      c->peer = text;
      if (tls) {
        c->ssl = SSL_new(tls);
        if (!c->ssl || SSL_set_fd(c->ssl, fd) != 1) continue;
        SSL_set_accept_state(c->ssl);
      }
      epoll_event ev{};
      ev.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
      ev.data.u64 = c->id;
      if (::epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &ev) != 0) continue;
      Connection& added = *c;
      connections.emplace(c->id, std::move(c));
      // The request may already be waiting (also for TLS, whose handshake starts here).
      receive(added, now);
    }
  }

  // Makes room by closing the keep-alive connection idle the longest.
  bool evictIdle() {
    Connection* oldest = nullptr;
    for (auto& [id, c] : connections) {
      if (c->phase == Phase::Idle && (!oldest || c->idleSince < oldest->idleSince)) oldest = c.get();
    }
    if (!oldest) return false;
    connections.erase(oldest->id);
    return true;
  }

  void close(Connection& c) { connections.erase(c.id); }

  void refuse(Connection& c, int status, const std::string& reason, Clock::time_point now) {
    log(c, status);
    c.closeAfter = true;
    c.linger = true;
    c.in.clear();
    c.in.shrink_to_fit();
    startWriting(c, answer(status, "text/plain", reason, true, false), now);
  }

  void startWriting(Connection& c, std::string bytes, Clock::time_point now) {
    c.phase = Phase::Writing;
    c.out = std::move(bytes);
    c.written = 0;
    c.deadline = now + config.requestDeadline;
    flush(c, now);
  }

  // Reads what the socket has, as far as this phase wants it. Edge-triggered: a phase that
  // leaves bytes in the socket comes back for them itself.
  void receive(Connection& c, Clock::time_point now) {
    char buffer[16 * 1024];
    while (c.phase == Phase::Idle || c.phase == Phase::Reading || c.phase == Phase::Lingering) {
      const long n = c.receive(buffer, sizeof buffer);
      if (n == 0) return;
      if (n < 0) {
        c.peerDone = true;
        if (c.phase == Phase::Reading && parse(c, now)) return;
        return close(c);
      }
      if (c.phase == Phase::Lingering) continue;
      if (c.phase == Phase::Idle) {
        c.phase = Phase::Reading;
        c.deadline = now + config.requestDeadline;
      }
      c.in.append(buffer, static_cast<std::size_t>(n));
      if (!parse(c, now)) return;
    }
  }

  // Returns false when the connection stopped reading (answered, refused or closed).
  bool parse(Connection& c, Clock::time_point now) {
    Request request;
    const auto outcome = parser.parse(c.in, request);
    if (outcome.state == HttpRequestParser::State::Refused) {
      c.method = request.method;
      c.path = request.path;
      refuse(c, outcome.status, outcome.reason, now);
      return false;
    }
    if (outcome.state == HttpRequestParser::State::NeedMore) {
      if (c.in.size() > kMaxBuffered) {
        refuse(c, outcome.headComplete ? 413 : 431, outcome.headComplete ? "body larger than 16 KiB" : "request head larger than 8 KiB", now);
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
    c.phase = Phase::Handling;
    c.closeAfter = !request.keepAlive || c.peerDone || stopping;
    c.head = request.method == "HEAD";
    c.method = request.method;
    c.path = request.path;
    c.bodyBytes = request.body.size();
    {
      std::lock_guard lock(mutex);
      jobs.push_back({c.id, {request.method, request.path, request.contentType, std::move(request.body), c.peer,
                             std::move(request.acceptEncoding), std::move(request.ifNoneMatch)}});
    }
    jobReady.notify_one();
    return false;
  }

  void flush(Connection& c, Clock::time_point now) {
    while (c.phase == Phase::Writing && c.written < c.out.size()) {
      const long n = c.send(c.out.data() + c.written, c.out.size() - c.written);
      if (n == 0) return;
      if (n < 0) return close(c);
      c.written += static_cast<std::size_t>(n);
    }
    if (c.phase != Phase::Writing) return;
    if (c.closeAfter) {
      if (!c.linger) return close(c);
      c.phase = Phase::Lingering;
      c.deadline = now + kLinger;
      if (c.ssl) SSL_shutdown(c.ssl);
      ::shutdown(c.fd, SHUT_WR);
      return receive(c, now);
    }
    c.out.clear();
    c.out.shrink_to_fit();
    c.sentContinue = false;
    c.method.clear();
    c.path.clear();
    c.bodyBytes = 0;
    c.phase = Phase::Idle;
    c.idleSince = now;
    c.deadline = now + config.idleTimeout;
    if (!c.in.empty()) {
      // A pipelined request was waiting behind this answer.
      c.phase = Phase::Reading;
      c.deadline = now + config.requestDeadline;
      if (!parse(c, now)) return;
    }
    receive(c, now);
  }

  void finishJobs(Clock::time_point now) {
    std::vector<Answered> finished;
    {
      std::lock_guard lock(mutex);
      finished.swap(done);
    }
    for (auto& d : finished) {
      auto it = connections.find(d.id);
      if (it == connections.end()) continue;
      Connection& c = *it->second;
      log(c, d.response.status);
      if (stopping) c.closeAfter = true;
      startWriting(c, answer(d.response.status, d.response.contentType, d.response.body, c.closeAfter, c.head, d.response.headers), now);
    }
  }

  // Deadlines, and on stop the connections that have no answer coming.
  void sweep(Clock::time_point now) {
    std::vector<Connection*> late;
    for (auto& [id, c] : connections) {
      const bool unanswered = c->phase == Phase::Idle || c->phase == Phase::Reading || c->phase == Phase::Lingering;
      if ((stopping && unanswered) || (c->phase != Phase::Handling && now >= c->deadline)) late.push_back(c.get());
    }
    for (Connection* c : late) {
      if (c->phase == Phase::Reading && !stopping) refuse(*c, 408, "request not received in time", now);
      else close(*c);
    }
  }

  bool busy() const {
    return std::any_of(connections.begin(), connections.end(), [](const auto& entry) {
      return entry.second->phase == Phase::Handling || entry.second->phase == Phase::Writing;
    });
  }

  bool run() {
    for (std::size_t i = 0; i < config.threads; ++i) workers.emplace_back([this] { work(); });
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
    for (;;) {
      const int n = ::epoll_wait(epollFd, events, 256, kTickMillis);
      if (n < 0 && errno != EINTR) return false;
      const auto now = Clock::now();
      for (int i = 0; i < n; ++i) {
        const std::uint64_t id = events[i].data.u64;
        if (id == kListen) {
          if (!stopping) accept(now);
        } else if (id == kWake) {
          std::uint64_t count;
          [[maybe_unused]] auto r = ::read(wakeFd, &count, sizeof count);
        } else if (auto it = connections.find(id); it != connections.end()) {
          Connection& c = *it->second;
          if (c.phase == Phase::Writing) flush(c, now);
          else receive(c, now);
        }
      }
      finishJobs(now);
      if (stopping && !drainUntil) {
        // Writes in flight get a little time; nothing new is accepted.
        drainUntil = now + config.requestDeadline / 2;
        ::epoll_ctl(epollFd, EPOLL_CTL_DEL, listenFd, nullptr);
        ::close(listenFd);
        listenFd = -1;
        sweep(now);
      }
      if (now - lastSweep >= std::chrono::milliseconds(kTickMillis) || stopping) {
        lastSweep = now;
        sweep(now);
      }
      if (drainUntil && (!busy() || now >= *drainUntil)) break;
    }
    // Workers finish the request they hold (a report is committed or not, never half), and
    // the rest of the queue belongs to connections that are being closed.
    {
      std::lock_guard lock(mutex);
      jobs.clear();
      workersQuit = true;
    }
    jobReady.notify_all();
    for (auto& w : workers) w.join();
    workers.clear();
    connections.clear();
    return true;
  }
};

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
  // Each connection is a descriptor: take what the system allows, and stay within it.
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0) {
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
    ::getrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_cur != RLIM_INFINITY && files.rlim_cur < impl->config.maxConnections + 64)
      impl->config.maxConnections = files.rlim_cur > 128 ? files.rlim_cur - 64 : 64;
  }
  impl->epollFd = ::epoll_create1(EPOLL_CLOEXEC);
  impl->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (impl->epollFd < 0 || impl->wakeFd < 0) return R::failure("cannot create the event loop");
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
  const int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const int one = 1;
  bool ok = fd >= 0 && ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) == 0 &&
            ::bind(fd, found->ai_addr, found->ai_addrlen) == 0 && ::listen(fd, SOMAXCONN) == 0;
  ::freeaddrinfo(found);
  sockaddr_storage bound{};
  socklen_t size = sizeof bound;
  ok = ok && ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size) == 0;
  if (!ok) {
    if (fd >= 0) ::close(fd);
    return Result<int>::failure(where);
  }
  impl_->listenFd = fd;
  const auto* v4 = reinterpret_cast<const sockaddr_in*>(&bound);
  const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&bound);
  return Result<int>::success(ntohs(bound.ss_family == AF_INET6 ? v6->sin6_port : v4->sin_port));
}

bool HttpService::serve() { return impl_->listenFd >= 0 && impl_->run(); }

void HttpService::stop() {
  impl_->stopping = true;
  impl_->wake();
}

}  // namespace kart::service
