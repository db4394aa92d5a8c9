/*
 * Plays the network's part from a list of rules: post() records the request, picks its outcome at
 * once and queues it, and poll() counts the queue down and fills in the state the caller holds.
 */
#include "scripted_web_client.h"

#include <algorithm>

namespace kart {

void ScriptedWebClient::answer(const std::string& fieldName, std::string text, bool ok, int afterPolls) {
  answer(
      [fieldName](const std::string&, const FormFields& form) {
        return std::any_of(form.begin(), form.end(), [&](const auto& field) { return field.first == fieldName; });
      },
      std::move(text), ok, afterPolls);
}

void ScriptedWebClient::answer(Matcher matches, std::string text, bool ok, int afterPolls) {
  rules_.push_back({std::move(matches), std::move(text), ok, afterPolls});
}

WebRequest ScriptedWebClient::post(const std::string& url, const FormFields& form) {
  posts_.push_back({url, form});
  auto state = std::make_shared<WebRequestState>();
  Waiting waiting{state, 1, false, {}};
  // Searched from the back, so the newest matching rule wins; without a match the defaults above
  // stand, a failure on the next poll.
  const auto rule = std::find_if(rules_.rbegin(), rules_.rend(), [&](const Rule& r) { return r.matches(url, form); });
  if (rule != rules_.rend()) {
    // Like the real client, nothing completes inside post() itself.
    waiting.pollsLeft = std::max(1, rule->afterPolls);
    waiting.ok = rule->ok;
    waiting.text = rule->ok ? rule->text : std::string{};
  }
  waiting_.push_back(std::move(waiting));
  return state;
}

void ScriptedWebClient::poll() {
  for (auto& waiting : waiting_) {
    // With afterPolls 3 the count goes 2, 1, 0 and the third poll completes the request.
    if (--waiting.pollsLeft > 0) continue;
    auto& state = *waiting.state;
    state.ok = waiting.ok;
    state.status = waiting.ok ? 200 : 0;
    state.text = std::move(waiting.text);
    state.done = true;
  }
  std::erase_if(waiting_, [](const Waiting& w) { return w.state->done; });
}

}  // namespace kart
