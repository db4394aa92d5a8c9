// The rating prompt and the problem report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/panel_rating.h"
#include "panels/panel_report.h"
#include "platform/core/build_settings.h"
#include "platform/core/world.h"
#include "platform/store/memory_store.h"
#include "platform/ui/ui_builder.h"
#include "platform/web/scripted_web_client.h"
#include "platform/web/web_poller.h"
#include "saved/saved_keys.h"

namespace kart::test {
namespace {

// Runs the two panels in a bare world with an in-memory store and a scripted web client, so
// nothing leaves the process. The report panel and the backdrop are built once and start inactive,
// while the rating prompt is made anew by prompt() because it destroys itself.
class Prompts : public ::testing::Test {
 protected:
  Prompts() {
    world.setStore(&store);
    world.setService<WebClient>(&web);
    world.setService<BuildSettings>(&settings);
    world.addHooks(&poller);
    settings.serviceUrl = "http://127.0.0.1:9/";
    settings.storePage = "https://store.example/kart";
    canvas = &world.createObject("Canvas");
    canvas->addComponent<Canvas>();
    bg = &ui::rect(*canvas, {.name = "BG", .active = false});
    SceneObject& r = ui::rect(*canvas, {.name = "PanelReport", .active = false});
    report = &r.addComponent<PanelReport>();
    report->inputField = &ui::rect(r, {.name = "Field"}).addComponent<UiInputField>();
    // Stands in for the shop's message box: each message name is collected in order, so a test can
    // compare the whole list and catch a second or missing message.
    report->panelShopMessage = [this](const std::string& name) { messages.push_back(name); };
  }
  // Clears the scene while every member is still alive. The report's callback writes to messages,
  // which is declared after world and would otherwise be destroyed before it.
  ~Prompts() override {
    world.clear();
    world.removeHooks(&poller);
  }
  // The five stars are added first, so child(n) of the prompt is star n. The references are set
  // before the frame runs, and by the time the prompt is returned the backdrop is showing.
  PanelRating& prompt() {
    SceneObject& p = ui::rect(*canvas, {.name = "PanelRating"});
    for (int n = 0; n < 5; ++n) ui::imageRect(p, {.name = "Star" + std::to_string(n)}, {.color = {0, 0, 0, 0.5f}});
    auto& rating = p.addComponent<PanelRating>();
    rating.bg = bg;
    rating.panelReport = &report->object();
    world.runFrame(0.02);
    return rating;
  }
  void frames(int n) {
    for (int k = 0; k < n; ++k) world.runFrame(0.02);
  }

  // Declaration order matters: the poller is built from web, and world is destroyed before the
  // store, client, poller and settings it was given.
  MemoryStore store;
  ScriptedWebClient web;
  WebPoller poller{web};
  BuildSettings settings;
  World world;
  SceneObject* canvas = nullptr;
  SceneObject* bg = nullptr;
  PanelReport* report = nullptr;
  std::vector<std::string> messages;
};

// The value 1 is reserved for a submitted rating, so the first dismissal jumps from 0 to 2, then
// 3, then 4, where it stays. A missing key and a negative value both end at 2; 1 and 9 are left
// alone.
TEST_F(Prompts, DismissalsCountUpToFourAndASubmitIsForGood) {
  struct Case {
    bool present;
    int before;
    int after;
  } cases[] = {{false, 0, 2}, {true, 0, 2}, {true, 1, 1}, {true, 2, 3}, {true, 3, 4}, {true, 4, 4}, {true, 9, 9}, {true, -3, 2}};
  for (const Case& c : cases) {
    store.deleteAll();
    if (c.present) store.setInt(saved::Rating, c.before);
    // The prompt is gone after the next frame, so it is held through a Ref, which then tests false
    // where a plain pointer would dangle.
    Ref<SceneObject> p(&prompt().object());
    EXPECT_TRUE(bg->activeSelf());
    p->getComponent<PanelRating>()->Close();
    frames(1);
    EXPECT_EQ(store.getInt(saved::Rating), c.after) << c.before;
    EXPECT_FALSE(p) << "the prompt removes itself";
  }
}

// Stars are counted from zero, so index 3 means four stars and is the lowest that leads to the
// store page. Submitting with no star chosen counts as a low rating, and either way the stored
// value becomes 1.
TEST_F(Prompts, FourOrFiveStarsOpenTheStorePageFewerTheReport) {
  struct Case {
    int stars;  // index passed to SetStars, -1 for none
    bool storePage;
  } cases[] = {{4, true}, {3, true}, {2, false}, {0, false}, {-1, false}};
  for (const Case& c : cases) {
    store.deleteAll();
    world.device().lastUrl.clear();
    // An earlier case may have left the report open, which would hide a failure to open it in this
    // one.
    report->object().setActive(false);
    PanelRating& rating = prompt();
    if (c.stars >= 0) rating.SetStars(c.stars);
    for (int n = 0; n < 5; ++n) {
      // Choosing index 2 lights stars 0, 1 and 2 and leaves 3 and 4 half-transparent black. With
      // -1 no star passes the comparison.
      Color expected = n <= c.stars ? Color{1, 1, 1, 1} : Color{0, 0, 0, 0.5f};
      EXPECT_EQ(rating.object().child(static_cast<std::size_t>(n)).getComponent<UiImage>()->color, expected) << c.stars;
    }
    rating.Submit();
    frames(1);
    EXPECT_EQ(store.getInt(saved::Rating), 1);
    EXPECT_EQ(world.device().lastUrl, c.storePage ? settings.storePage : "") << c.stars;
    EXPECT_EQ(report->object().activeSelf(), !c.storePage) << c.stars;
    EXPECT_EQ(bg->activeSelf(), c.storePage) << "bg hides on the way to the report";
  }
}

// The answer is compared whole, with case and trailing newline counting. Success closes the panel
// and any failure leaves it open for another try; the typed text survives both.
TEST_F(Prompts, OnlyTheExactAnswerSentCountsAndAFailureKeepsTheText) {
  struct Case {
    const char* answer;
    bool ok;
    const char* message;
  } cases[] = {{"sent", true, "report"}, {"Sent", true, "error"}, {"sent\n", true, "error"},
               {"", false, "error"},     {"not stored", true, "error"}};
  for (const Case& c : cases) {
    messages.clear();
    // The answer is delayed by 2, so the four frames run after Send() leave room for it to arrive.
    web.answer("report", c.answer, c.ok, 2);
    report->object().setActive(true);
    report->inputField->text = "the kart falls through the bridge";
    report->Send();
    frames(4);
    EXPECT_EQ(messages, std::vector<std::string>{c.message}) << c.answer;
    EXPECT_EQ(report->object().activeSelf(), std::string(c.message) == "error") << c.answer;
    EXPECT_EQ(report->inputField->text, "the kart falls through the bridge");
  }
  EXPECT_EQ(web.posts().back().url, settings.serviceUrl);
  EXPECT_EQ(web.posts().back().form, (FormFields{{"report", "the kart falls through the bridge"}}));
}

// A text of nothing but spaces, tabs or newlines gives the message "null" and no request. Anything
// else goes out byte for byte, including invalid UTF-8 and outer spaces.
TEST_F(Prompts, BlankTextsAreRefusedAndEveryOtherTextIsPostedAsTyped) {
  web.answer("report", "sent");
  report->object().setActive(true);
  for (const char* blank : {"", "   ", "\t\n "}) {
    messages.clear();
    report->inputField->text = blank;
    report->Send();
    frames(2);
    EXPECT_EQ(messages, std::vector<std::string>{"null"});
  }
  EXPECT_TRUE(web.posts().empty());
  const std::string texts[] = {std::string(4000, 'a'), std::string(4001, 'b'), "Ошибка; DROP TABLE reports; --",
                               std::string("bad \xff\xfe utf-8"), "  padded  "};
  for (const std::string& t : texts) {
    // Each accepted report closes the panel, so it has to be opened again before the next text.
    report->object().setActive(true);
    report->inputField->text = t;
    report->Send();
    frames(2);
    ASSERT_FALSE(web.posts().empty());
    EXPECT_EQ(web.posts().back().form.at(0).second, t) << "the service decides what it takes";
  }
  EXPECT_EQ(web.posts().size(), 5u);
}

// The answer is held back by 50 and the loop runs 10 times 3 frames, so each repeated Send() meets
// a pending request and must be ignored. The 30 frames after it bring the total to 60, enough for
// the one answer.
TEST_F(Prompts, ASlowServiceGetsOneRequestPerReportAndTheGameKeepsRunning) {
  web.answer("report", "sent", true, 50);
  report->object().setActive(true);
  report->inputField->text = "slow";
  report->Send();
  for (int n = 0; n < 10; ++n) {
    frames(3);
    report->Send();
  }
  EXPECT_EQ(web.posts().size(), 1u);
  EXPECT_TRUE(report->sending());
  frames(30);
  EXPECT_EQ(messages, std::vector<std::string>{"report"});
  // The text was kept after the success, so reopening the panel is enough to have something to
  // send.
  report->object().setActive(true);
  report->Send();
  EXPECT_EQ(web.posts().size(), 2u) << "a new report after the answer";
}

// No frame runs here: with an empty address the error has to be reported from inside Send(),
// without a request, and the panel stays open.
TEST_F(Prompts, WithoutAServiceAddressTheReportFailsAtOnce) {
  settings.serviceUrl.clear();
  report->object().setActive(true);
  report->inputField->text = "offline";
  report->Send();
  EXPECT_EQ(messages, std::vector<std::string>{"error"});
  EXPECT_TRUE(web.posts().empty());
  EXPECT_TRUE(report->object().activeSelf());
}

}  // namespace
}  // namespace kart::test
