/*
 * Plays scripted answers through the fake web client without a network. A test registers rules
 * with answer(), posts a form, and then calls poll(), since that is where a request completes. The
 * handle from post() is shared, so the test reads the result from the same object it was given
 * before the answer existed.
 */
#include "scripted_web_client.h"

#include <gtest/gtest.h>

namespace kart {
namespace {

TEST(ScriptedWebClient, AnswersAfterTheScriptedNumberOfPolls) {
  ScriptedWebClient client;
  // The count of 3 is used up by poll(): after two polls the request is still pending, and the
  // third completes it.
  client.answer("time", "1700000000", true, 3);
  const WebRequest request = client.post("http://service/", {{"time", "true"}});
  EXPECT_FALSE(request->done) << "nothing completes inside post()";
  EXPECT_EQ(client.pending(), 1u);
  client.poll();
  client.poll();
  EXPECT_FALSE(request->done);
  client.poll();
  ASSERT_TRUE(request->done);
  EXPECT_TRUE(request->ok);
  EXPECT_EQ(request->status, 200);
  EXPECT_EQ(request->text, "1700000000");
  EXPECT_EQ(client.pending(), 0u);
}

TEST(ScriptedWebClient, UnscriptedAndFailingRequestsFailWithEmptyText) {
  ScriptedWebClient client;
  client.answer("report", "sent", false);
  const WebRequest scriptedFailure = client.post("http://service/", {{"report", "x"}});
  const WebRequest unscripted = client.post("http://service/", {{"advert", "rewardedVideo"}});
  client.poll();
  for (const auto& request : {scriptedFailure, unscripted}) {
    ASSERT_TRUE(request->done);
    EXPECT_FALSE(request->ok);
    EXPECT_TRUE(request->text.empty());
  }
}

TEST(ScriptedWebClient, LatestMatchingRuleWinsAndPostsAreRecorded) {
  ScriptedWebClient client;
  client.answer("advert", "title=Old&seconds=15");
  // Both rules match the staging post, so the one added later decides. The live post fails the URL
  // test and falls back to the earlier rule.
  client.answer([](const std::string& url, const FormFields& form) {
    return url.find("staging") != std::string::npos && !form.empty() && form[0].second == "rewardedVideo";
  }, "title=New&seconds=5");
  const WebRequest other = client.post("http://live/", {{"advert", "rewardedVideo"}});
  const WebRequest staged = client.post("http://staging/", {{"advert", "rewardedVideo"}});
  client.poll();
  EXPECT_EQ(other->text, "title=Old&seconds=15");
  EXPECT_EQ(staged->text, "title=New&seconds=5");
  ASSERT_EQ(client.posts().size(), 2u);
  EXPECT_EQ(client.posts()[1].url, "http://staging/");
  EXPECT_EQ(client.posts()[1].form, (FormFields{{"advert", "rewardedVideo"}}));
}

}  // namespace
}  // namespace kart
