#pragma once

#include <functional>
#include <string>
#include <vector>

#include "web_client.h"

namespace kart {

// A WebClient that answers from a script instead of the network, for
// headless tests of screens that talk to the service.
class ScriptedWebClient final : public WebClient {
 public:
  using Matcher = std::function<bool(const std::string& url, const FormFields& form)>;
  struct Post {
    std::string url;
    FormFields form;
  };

  // Later posts whose form has a field called fieldName complete during
  // their afterPolls-th poll (at least the first) with text and status 200,
  // or, when ok is false, fail as if nothing answered. When several rules
  // match, the one added last wins, so a test can override a default.
  void answer(const std::string& fieldName, std::string text, bool ok = true, int afterPolls = 1);
  // The same for posts for which matches returns true.
  void answer(Matcher matches, std::string text, bool ok = true, int afterPolls = 1);

  // Every post received, oldest first.
  const std::vector<Post>& posts() const { return posts_; }

  // Posts that no rule matches fail on the next poll.
  WebRequest post(const std::string& url, const FormFields& form) override;
  void poll() override;
  std::size_t pending() const override { return waiting_.size(); }

 private:
  struct Rule {
    Matcher matches;
    std::string text;
    bool ok;
    int afterPolls;
  };
  struct Waiting {
    std::shared_ptr<WebRequestState> state;
    int pollsLeft;
    bool ok;
    std::string text;
  };

  std::vector<Rule> rules_;
  std::vector<Post> posts_;
  std::vector<Waiting> waiting_;
};

}  // namespace kart
