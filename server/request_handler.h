#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kart::service {

class RateLimiter;
class ReportStore;
class StaticSite;

// What the handler needs to know of one HTTP request.
struct ServiceRequest {
  std::string method;
  std::string path;
  std::string contentType;  // empty when the header is absent
  std::string body;
  std::string remoteAddress;
  std::string acceptEncoding;  // for the static site (--web)
  std::string ifNoneMatch;
};

struct ServiceResponse {
  int status = 200;
  std::string contentType = "text/plain";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // more header lines, in order
};

// The service's whole protocol, free of sockets: POST "/" with exactly one
// of the fields time=true, report=<text> or advert=<placement>. Other
// fields are ignored so that newer clients may add some. Every refusal is a
// 4xx with a short plain-text reason; a storage failure is a 503.
class RequestHandler {
 public:
  static constexpr std::size_t kMaxBodyBytes = 16 * 1024;
  using WallClock = std::function<std::chrono::system_clock::time_point()>;

  // store must outlive the handler; limiter may be null (no rate limit).
  RequestHandler(ReportStore& store, RateLimiter* limiter,
                 WallClock clock = [] { return std::chrono::system_clock::now(); });

  // True when answering may wait for the store (a report); anything else is answered at once
  // and may be handled on an event loop.
  static bool mayWait(const ServiceRequest& request);

  // Thread-safe: answers one request; a "sent" answer means the report is
  // committed.
  ServiceResponse handle(const ServiceRequest& request) const;
  // GET and HEAD go to the site's files (must outlive the handler); POST stays the protocol's.
  void serveSite(const StaticSite* site) { site_ = site; }

 private:
  ServiceResponse answerTime(const std::string& value) const;
  ServiceResponse answerReport(const std::string& text, const std::string& remoteAddress) const;
  ServiceResponse answerAdvert(const std::string& placement) const;

  ReportStore& store_;
  RateLimiter* limiter_;
  WallClock clock_;
  const StaticSite* site_ = nullptr;
};

}  // namespace kart::service
