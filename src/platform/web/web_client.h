#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kart {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// Shared state of one request; `done` turns true on the frame loop when it completes.
// On failure (no connection, timeout, non-2xx answer) ok is false and text is
// empty; status is the HTTP status when there was an answer, else 0.
struct WebRequestState {
  bool done = false;
  bool ok = false;
  long status = 0;
  std::string text;
};
using WebRequest = std::shared_ptr<const WebRequestState>;

// What every client does when a request ends: the answer's text is kept only when it is ok.
inline void completeRequest(WebRequestState& state, bool ok, long status, std::string text) {
  state.ok = ok;
  state.status = status;
  state.text = ok ? std::move(text) : std::string{};
  state.done = true;
}

// application/x-www-form-urlencoded, values escaped: only A-Z a-z 0-9 - . _ *
// are kept, a space becomes '+', every other byte %XX.
std::string encodeForm(const FormFields& fields);

// The inverse of encodeForm; never throws. Lenient: a '%' not followed by two
// hex digits is kept literally, and a pair without '=' has an empty value.
std::vector<std::pair<std::string, std::string>> decodeForm(std::string_view body);

// Web requests for a game that runs everything on its frame loop.
class WebClient {
 public:
  virtual ~WebClient() = default;
  // Starts a POST of the form to url and returns at once; the result arrives during a later poll().
  virtual WebRequest post(const std::string& url, const FormFields& form) = 0;
  // Called once per frame by the frame loop; never blocks. Completes finished requests.
  virtual void poll() = 0;
  // Requests started but not yet done.
  virtual std::size_t pending() const = 0;
};

}  // namespace kart
