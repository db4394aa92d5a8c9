#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "result.h"

namespace kart::service {

class RequestHandler;

// Puts a RequestHandler on an HTTP or HTTPS socket: one event loop owns every connection
// (non-blocking sockets, epoll), a small pool of workers runs the handler, and one log line
// is written per request (method, path, status, body length). A slow or hostile client costs
// a bounded buffer and nothing else:
// - the request head is at most 8 KiB (431) and the body at most the handler's limit (413),
//   refused as soon as the bytes show it, whatever the transfer coding;
// - a request must arrive whole within requestDeadline of its first byte, an answer must be
//   taken within the same time, and an idle keep-alive connection lasts idleTimeout;
// - at maxConnections the oldest idle keep-alive connection is closed to make room, and with
//   none idle the newcomer gets a quick 503.
class HttpService {
 public:
  struct Config {
    std::size_t threads = 4;  // handler workers
    std::size_t maxConnections = 1024;
    std::chrono::milliseconds requestDeadline{3000};
    std::chrono::milliseconds idleTimeout{5000};
    std::string certFile;  // both set: HTTPS
    std::string keyFile;
    std::vector<std::string> trustedProxies;  // normalized addresses, see ClientAddress
  };

  // handler must outlive the service. Fails when the certificate or key cannot be loaded.
  static Result<std::unique_ptr<HttpService>> create(const RequestHandler& handler, const Config& config);

  ~HttpService();
  HttpService(const HttpService&) = delete;
  HttpService& operator=(const HttpService&) = delete;

  // Binds host:port; port 0 takes any free port. Gives back the bound port.
  Result<int> bind(const std::string& host, int port);

  // Serves until stop(). After stop() it accepts nothing more, drops connections that have
  // not finished sending a request, and finishes the requests being answered (at most
  // requestDeadline / 2 more) before it returns. False when the event loop failed.
  bool serve();

  // Makes serve() return; callable from any thread and from a signal-waiting thread, idempotent.
  void stop();

 private:
  struct Impl;
  explicit HttpService(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace kart::service
