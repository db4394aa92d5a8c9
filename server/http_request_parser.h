#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kart::service {

// One HTTP/1.x request read from the bytes a client has sent so far. Stateless: parse() is
// given everything buffered since the request began and says whether it is complete, needs
// more, or is refused. Refusals are decided as early as the bytes allow, so a client never
// makes the service hold more than kMaxHeadBytes + kMaxBodyBytes of its request.
class HttpRequestParser {
 public:
  static constexpr std::size_t kMaxHeadBytes = 8 * 1024;  // request line and headers
  // A chunk-size line with its extensions; longer is refused, whether or not its end has come.
  static constexpr std::size_t kMaxChunkLine = 256;

  struct Request {
    std::string method;
    std::string path;  // the target up to '?'; an absolute-form target gives its path
    std::string contentType;
    std::string forwardedFor;  // X-Forwarded-For, several headers joined with ", "
    std::string acceptEncoding;
    std::string ifNoneMatch;
    std::string body;          // de-chunked
    bool http10 = false;
    bool keepAlive = true;
    bool expectContinue = false;  // only ever set for HTTP/1.1
  };

  enum class State { NeedMore, Complete, Refused };
  struct Outcome {
    State state = State::NeedMore;
    std::size_t consumed = 0;  // Complete: bytes of this request (the rest is the next one)
    int status = 0;            // Refused: 400, 413, 431, 501 or 505
    std::string reason;
    bool headComplete = false;  // the head is in: a 100 Continue may be sent
  };

  explicit HttpRequestParser(std::size_t maxBodyBytes) : maxBody_(maxBodyBytes) {}
  Outcome parse(std::string_view bytes, Request& request) const;

 private:
  Outcome parseBody(std::string_view rest, std::size_t headBytes, bool chunked, std::size_t length,
                    Request& request) const;
  std::size_t maxBody_;
};

}  // namespace kart::service
