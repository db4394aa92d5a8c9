#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "result.h"

namespace kart::service {

class RequestHandler;

// Puts a RequestHandler on an HTTP or HTTPS port: an event loop per core (non-blocking
// sockets, epoll, one listening socket each on the shared port), each owning its connections
// and answering the requests that cannot wait; a pool of workers runs those that may (reports,
// which wait for the store). Server errors are logged to stderr, every request only to an
// access log when one is given (buffered). A slow or hostile client costs a bounded buffer and
// nothing else, in every loop:
// - the request head is at most 8 KiB (431) and the body at most the handler's limit (413),
//   refused as soon as the bytes show it, whatever the transfer coding;
// - a request must arrive whole within requestDeadline of its first byte, an answer must be
//   taken within the same time, and an idle keep-alive connection lasts idleTimeout;
// - at maxConnections, counted over all loops and lowered to the descriptors actually free,
//   the loop's oldest idle keep-alive connection is closed to make room, and with none idle
//   the newcomer gets a quick 503; out of descriptors, the same, without spinning.
// Stopping is prompt whatever the clients do (see stop()).
//
// Why a server of our own: the service faces the open internet, so it needs all four of those
// guarantees at once: a bounded head and body, a total deadline per request and per answer (not
// an idle timeout that every trickled byte renews), a connection cap that sheds idle connections
// first, and a shutdown that does not wait on slow clients. The HTTP servers packaged in Debian
// that we measured for this do not give them together: a client sending one byte a second holds
// its connection (and, with a thread per connection, a worker) for as long as it likes.
class HttpService {
 public:
  struct Config {
    std::size_t threads = 64;  // workers for requests that may wait (reports)
    std::size_t loops = 0;     // event loops; 0: one per usable core
    std::size_t maxConnections = 1024;  // all loops together
    std::string accessLog;     // a file for a line per request; empty: none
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

  // Binds host:port, once per loop (SO_REUSEPORT); port 0 takes any free port. Gives back the
  // bound port.
  Result<int> bind(const std::string& host, int port);

  // Serves until stop(). After stop() it accepts nothing more, drops connections that have
  // not finished sending a request, and finishes the requests being answered (at most
  // requestDeadline / 2 more) before it returns. False when the event loop failed.
  bool serve();

  // Makes serve() return; callable from any thread and from a signal-waiting thread, idempotent.
  void stop();

 private:
  struct Impl;
  struct Loop;
  explicit HttpService(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace kart::service
