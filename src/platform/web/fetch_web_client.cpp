/*
 * Posts forms through Emscripten's fetch API and hands the answers over from poll(). post() either
 * starts a fetch, listed in both live() and inFlight, or puts the transfer in refused. The
 * callback answered() stores the outcome in the shared Transfer and closes the fetch; the request
 * itself completes at the next poll(), or as not ok in the destructor. An entry in live() means
 * that the fetch has not been answered and its client still exists.
 */
#include "fetch_web_client.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace kart {

namespace {

// As on the desktop: an answer larger than this is a fault of the service, not a result.
constexpr std::size_t kMaxAnswerBytes = 1 << 20;

struct Transfer {
  std::shared_ptr<WebRequestState> state;
  // The fetch reads the form from here through a plain pointer, so the body has to stay in place
  // until the fetch is finished.
  std::string body;
  bool answered = false;
  bool ok = false;
  long status = 0;
  std::string text;
};

// Fetches still owned by a client; an answer for any other (its client is gone) is dropped.
std::map<emscripten_fetch_t*, std::shared_ptr<Transfer>>& live() {
  static std::map<emscripten_fetch_t*, std::shared_ptr<Transfer>> fetches;
  return fetches;
}

void answered(emscripten_fetch_t* fetch) {
  auto it = live().find(fetch);
  if (it != live().end()) {
    Transfer& t = *it->second;
    t.answered = true;
    t.status = fetch->status;
    // An oversized answer with status 200 ends not ok, with its status kept and its text left
    // empty.
    t.ok = fetch->status >= 200 && fetch->status < 300 && static_cast<std::size_t>(fetch->numBytes) <= kMaxAnswerBytes;
    if (t.ok && fetch->data) t.text.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    live().erase(it);
  }
  emscripten_fetch_close(fetch);
}

}  // namespace

struct FetchWebClient::Impl {
  unsigned timeoutMs = 10000;
  std::vector<std::pair<emscripten_fetch_t*, std::shared_ptr<Transfer>>> inFlight;
  std::vector<std::shared_ptr<Transfer>> refused;  // never started: done on the next poll
};

FetchWebClient::FetchWebClient(std::chrono::milliseconds timeout) : impl_(std::make_unique<Impl>()) {
  // At least 1, as a browser request timeout of 0 means no limit.
  impl_->timeoutMs = static_cast<unsigned>(std::max<long long>(1, timeout.count()));
}

FetchWebClient::~FetchWebClient() {
  for (auto& [fetch, transfer] : impl_->inFlight) {
    // answered() has already erased and closed a fetch that came back, so the result of erase()
    // keeps it from being closed twice.
    if (live().erase(fetch)) emscripten_fetch_close(fetch);
    completeRequest(*transfer->state, false, 0, {});
  }
  for (auto& transfer : impl_->refused) completeRequest(*transfer->state, false, 0, {});
}

WebRequest FetchWebClient::post(const std::string& url, const FormFields& form) {
  auto transfer = std::make_shared<Transfer>();
  transfer->state = std::make_shared<WebRequestState>();
  transfer->body = encodeForm(form);
  // Kept apart because transfer is moved away below.
  WebRequest request = transfer->state;
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    impl_->refused.push_back(std::move(transfer));
    return request;
  }
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "POST");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  // Name and value pairs ended by a null. Static, so the array outlasts this call as the fetch
  // does.
  static const char* const kHeaders[] = {"Content-Type", "application/x-www-form-urlencoded", nullptr};
  attr.requestHeaders = kHeaders;
  attr.requestData = transfer->body.data();
  attr.requestDataSize = transfer->body.size();
  attr.timeoutMSecs = impl_->timeoutMs;
  attr.onsuccess = answered;
  attr.onerror = answered;
  emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
  if (!fetch) {
    impl_->refused.push_back(std::move(transfer));
    return request;
  }
  // The answer may come only after this returns: the browser calls back between frames.
  live()[fetch] = transfer;
  impl_->inFlight.emplace_back(fetch, std::move(transfer));
  return request;
}

void FetchWebClient::poll() {
  for (auto& transfer : impl_->refused) completeRequest(*transfer->state, false, 0, {});
  impl_->refused.clear();
  auto& in = impl_->inFlight;
  for (auto it = in.begin(); it != in.end();) {
    // An answered fetch is closed by now, so its pointer in the pair must not be followed; the
    // shared Transfer holds what is needed.
    Transfer& t = *it->second;
    if (!t.answered) {
      ++it;
      continue;
    }
    completeRequest(*t.state, t.ok, t.status, std::move(t.text));
    it = in.erase(it);
  }
}

std::size_t FetchWebClient::pending() const { return impl_->inFlight.size() + impl_->refused.size(); }

}  // namespace kart
