#pragma once

#include <chrono>
#include <memory>

#include "web_client.h"

namespace kart {

// WebClient on the browser's fetch (emscripten's Fetch API): requests go out at once and the
// browser answers between frames; poll() hands the answers to their requests on the frame loop,
// as the desktop's client does.
class FetchWebClient final : public WebClient {
 public:
  explicit FetchWebClient(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Requests still in flight are abandoned and end done, not ok.
  ~FetchWebClient() override;
  FetchWebClient(const FetchWebClient&) = delete;
  FetchWebClient& operator=(const FetchWebClient&) = delete;

  WebRequest post(const std::string& url, const FormFields& form) override;
  void poll() override;
  std::size_t pending() const override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace kart
