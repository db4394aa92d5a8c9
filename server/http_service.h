#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "result.h"

namespace httplib {
class Server;
}

namespace kart::service {

class RequestHandler;

// Puts a RequestHandler on an HTTP or HTTPS socket with a pool of worker
// threads and one log line per request (method, path, status, length).
class HttpService {
 public:
  struct Config {
    std::size_t threads = 64;
    std::string certFile;  // both set: HTTPS
    std::string keyFile;
  };

  // handler must outlive the service. Fails when the certificate or key
  // cannot be loaded.
  static Result<std::unique_ptr<HttpService>> create(const RequestHandler& handler, const Config& config);

  ~HttpService();
  HttpService(const HttpService&) = delete;
  HttpService& operator=(const HttpService&) = delete;

  // Binds host:port; port 0 takes any free port. Gives back the bound port.
  Result<int> bind(const std::string& host, int port);

  // Serves on the bound socket until stop(); returns once every accepted
  // request has been answered. False when the accept loop failed.
  bool serve();

  // Makes serve() return; callable from any thread, idempotent.
  void stop();

 private:
  explicit HttpService(std::unique_ptr<httplib::Server> server);
  void install(const RequestHandler& handler, std::size_t threads);

  std::unique_ptr<httplib::Server> server_;
};

}  // namespace kart::service
