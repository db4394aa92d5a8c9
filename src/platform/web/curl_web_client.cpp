#include "curl_web_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace kart {
namespace {

// Our service answers a few bytes; anything this big is not from it.
constexpr std::size_t kMaxAnswerBytes = 1 << 20;

struct Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::shared_ptr<WebRequestState> state;
  std::string answer;
};

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
  auto& answer = static_cast<Transfer*>(user)->answer;
  const std::size_t bytes = size * count;
  // Returning less than given makes curl fail the transfer.
  if (answer.size() + bytes > kMaxAnswerBytes) return 0;
  answer.append(data, bytes);
  return bytes;
}

}  // namespace

struct CurlWebClient::Impl {
  CURLM* multi = nullptr;
  long timeoutMs = 0;
  bool started = false;
  std::vector<std::unique_ptr<Transfer>> inFlight;
  // Requests that could not even be handed to curl; they fail on the next
  // poll so that every request completes on the frame loop alike.
  std::vector<std::shared_ptr<WebRequestState>> stillborn;

  // curl and its TLS library start at the first request, not with the client: a race that never
  // goes online does not carry their tables (their size depends on the TLS library).
  CURLM* handle() {
    if (!started) {
      started = true;
      // curl_global_init is not thread-safe and must precede any other call;
      // it is never undone because other clients may still be alive.
      static std::once_flag once;
      std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
      multi = curl_multi_init();
    }
    return multi;
  }

  void release(Transfer& transfer) {
    curl_multi_remove_handle(multi, transfer.easy);
    curl_easy_cleanup(transfer.easy);
    curl_slist_free_all(transfer.headers);
  }
};

CurlWebClient::CurlWebClient(std::chrono::milliseconds timeout) : impl_(std::make_unique<Impl>()) {
  impl_->timeoutMs = std::max<long>(1, static_cast<long>(timeout.count()));
}

CurlWebClient::~CurlWebClient() {
  for (auto& transfer : impl_->inFlight) {
    impl_->release(*transfer);
    completeRequest(*transfer->state, false, 0, {});
  }
  for (auto& state : impl_->stillborn) completeRequest(*state, false, 0, {});
  if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

WebRequest CurlWebClient::post(const std::string& url, const FormFields& form) {
  auto state = std::make_shared<WebRequestState>();
  auto transfer = std::make_unique<Transfer>();
  transfer->state = state;
  transfer->easy = impl_->handle() ? curl_easy_init() : nullptr;
  if (!transfer->easy) {
    impl_->stillborn.push_back(state);
    return state;
  }
  CURL* easy = transfer->easy;
  const std::string body = encodeForm(form);
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
#ifdef __ANDROID__
  // Android keeps its certificate authorities one file each in this folder, with no bundle where
  // libcurl would look by default.
  curl_easy_setopt(easy, CURLOPT_CAPATH, "/system/etc/security/cacerts");
#endif
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str());
  // Without this curl waits for "100 Continue" before sending a long report.
  transfer->headers = curl_slist_append(nullptr, "Expect:");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, impl_->timeoutMs);
  // Timeouts by signal would interrupt the game; curl's threaded resolver
  // does not need them.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  if (curl_multi_add_handle(impl_->multi, easy) != CURLM_OK) {
    curl_easy_cleanup(easy);
    curl_slist_free_all(transfer->headers);
    impl_->stillborn.push_back(state);
    return state;
  }
  impl_->inFlight.push_back(std::move(transfer));
  return state;
}

void CurlWebClient::poll() {
  for (auto& state : impl_->stillborn) completeRequest(*state, false, 0, {});
  impl_->stillborn.clear();
  if (impl_->inFlight.empty()) return;

  int running = 0;
  curl_multi_perform(impl_->multi, &running);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(impl_->multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    // The message is only valid until the handle is removed: copy it out.
    CURL* easy = message->easy_handle;
    const CURLcode result = message->data.result;
    auto it = std::find_if(impl_->inFlight.begin(), impl_->inFlight.end(),
                           [easy](const auto& transfer) { return transfer->easy == easy; });
    if (it == impl_->inFlight.end()) continue;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    Transfer& transfer = **it;
    completeRequest(*transfer.state, result == CURLE_OK && status >= 200 && status < 300, status,
           std::move(transfer.answer));
    impl_->release(transfer);
    impl_->inFlight.erase(it);
  }
}

std::size_t CurlWebClient::pending() const { return impl_->inFlight.size() + impl_->stillborn.size(); }

}  // namespace kart
