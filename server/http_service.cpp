#include "http_service.h"

#include <httplib.h>
#include <sys/socket.h>

#include <cstdio>

#include "request_handler.h"

namespace kart::service {
namespace {

// Paths are percent-decoded by httplib, so a client could smuggle newlines
// or terminal escapes into the log; keep lines printable and short.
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

// Reasons for refusals httplib makes itself, before our handler runs.
const char* reasonFor(int status) {
  switch (status) {
    case 413: return "body larger than 16 KiB";
    case 414: return "URI too long";
    case 404: return "not found";
    case 405: return "only POST is allowed";
    default: return status < 500 ? "bad request" : "internal error";
  }
}

// httplib 0.11 listens with a backlog of 5: a burst of connecting players
// overflows it and their handshakes are retried only a second later.
// Listening again on the bound socket widens the queue (Linux allows this);
// the socket is protected in httplib::Server, reached through a member
// pointer named via a derived class.
struct ListeningSocket : httplib::Server {
  static void widenBacklog(httplib::Server& server) {
    ::listen((server.*(&ListeningSocket::svr_sock_)).load(), SOMAXCONN);
  }
};

}  // namespace

HttpService::HttpService(std::unique_ptr<httplib::Server> server) : server_(std::move(server)) {}

HttpService::~HttpService() = default;

Result<std::unique_ptr<HttpService>> HttpService::create(const RequestHandler& handler, const Config& config) {
  using R = Result<std::unique_ptr<HttpService>>;
  std::unique_ptr<httplib::Server> server;
  if (!config.certFile.empty()) {
    auto tls = std::make_unique<httplib::SSLServer>(config.certFile.c_str(), config.keyFile.c_str());
    if (!tls->is_valid()) return R::failure("cannot load the TLS certificate or key");
    server = std::move(tls);
  } else {
    server = std::make_unique<httplib::Server>();
  }
  std::unique_ptr<HttpService> service(new HttpService(std::move(server)));
  service->install(handler, config.threads);
  return R::success(std::move(service));
}

void HttpService::install(const RequestHandler& handler, std::size_t threads) {
  auto& server = *server_;
  // httplib gives each keep-alive connection a worker for its whole life,
  // so the pool size is the number of clients served at once.
  server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  server.set_payload_max_length(RequestHandler::kMaxBodyBytes);
  server.set_keep_alive_max_count(1000);
  // httplib writes head and body separately; with Nagle the body would wait
  // for the client's delayed ACK, adding ~40 ms to every answer.
  server.set_tcp_nodelay(true);

  const auto serve = [&handler](const httplib::Request& req, httplib::Response& res) {
    ServiceRequest request{req.method, req.path, req.get_header_value("Content-Type"), req.body,
                           req.remote_addr};
    const ServiceResponse response = handler.handle(request);
    res.status = response.status;
    if (response.status == 405) res.set_header("Allow", "POST");
    res.set_content(response.body, response.contentType.c_str());
  };
  // Every method goes to the handler, so that a wrong method on "/" is a
  // 405 rather than httplib's 404.
  server.Get(".*", serve);
  server.Post(".*", serve);
  server.Put(".*", serve);
  server.Patch(".*", serve);
  server.Delete(".*", serve);
  server.Options(".*", serve);

  server.set_error_handler(httplib::Server::HandlerWithResponse(
      [](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        res.set_content(reasonFor(res.status), "text/plain");
        return httplib::Server::HandlerResponse::Handled;
      }));
  server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    std::fprintf(stderr, "request handler threw\n");
    res.status = 500;
    res.set_content("internal error", "text/plain");
  });
  server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    // One fprintf per line: stderr is unbuffered, so lines from different
    // workers do not interleave. The body is never logged, only its size.
    std::fprintf(stderr, "%s %s %d %zu\n", printable(req.method).c_str(), printable(req.path).c_str(),
                 res.status, req.body.size());
  });
}

Result<int> HttpService::bind(const std::string& host, int port) {
  const int bound = port == 0 ? server_->bind_to_any_port(host) : (server_->bind_to_port(host, port) ? port : -1);
  if (bound <= 0) return Result<int>::failure("cannot listen on " + host + ":" + std::to_string(port));
  ListeningSocket::widenBacklog(*server_);
  return Result<int>::success(bound);
}

bool HttpService::serve() { return server_->listen_after_bind(); }

void HttpService::stop() { server_->stop(); }

}  // namespace kart::service
