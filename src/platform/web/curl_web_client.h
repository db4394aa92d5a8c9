#pragma once

#include <chrono>
#include <memory>

#include "web_client.h"

namespace kart {

// WebClient on libcurl's multi interface: every transfer advances inside
// poll(), on the caller's thread, without waiting. Not thread-safe: use it
// from the frame loop only.
class CurlWebClient final : public WebClient {
 public:
  // timeout bounds each request as a whole, from post() to its answer.
  explicit CurlWebClient(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Requests still in flight are abandoned and end done, not ok.
  ~CurlWebClient() override;
  CurlWebClient(const CurlWebClient&) = delete;
  CurlWebClient& operator=(const CurlWebClient&) = delete;

  // Accepts http:// and https:// URLs; anything else fails on a later poll.
  WebRequest post(const std::string& url, const FormFields& form) override;
  void poll() override;
  std::size_t pending() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kart
