// Achievements: the rows from the store, collecting each reward once, and the slides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "panels/panel_achievements.h"
#include "platform/core/world.h"
#include "platform/store/memory_store.h"
#include "platform/ui/ui_builder.h"
#include "saved/saved_keys.h"

namespace kart::test {
namespace {

// Seeds an in-memory store with progress keys, builds a small achievements panel around it by hand
// and checks what the panel shows, pays and moves. Each test writes its keys first and then calls
// build(), because the rows are filled from the store during the frame that ends build(). The
// tests then read the rows back through part() and drive the panel with Click(), Open() and
// Close(). Store, world and the count-up counter are shared by the whole fixture, so a test that
// loops over cases clears the store and the counter itself.
class Achievements : public ::testing::Test {
 protected:
  Achievements() { world.setStore(&store); }
  // Clears the world while the other members still exist, since the panel's callback holds a
  // pointer to this fixture.
  ~Achievements() override { world.clear(); }

  // A fresh menu: the panel hidden at x 300 with eleven rows of six parts, then its first frame.
  void build() {
    // On a rebuild the old canvas goes first and gets a frame of its own before the new one is
    // created; on the first build root is null and just the frame runs.
    if (root) world.destroy(*root);
    world.runFrame(0.02);
    root = &world.createObject("Canvas");
    root->addComponent<Canvas>();
    cam = &world.createObject("Main Camera");
    cam->transform().setPosition({0, 1, -2.3f});
    // The panel is put together outside the world and joins it at adoptChild below, once its
    // texts, camera, content, sprites and callback are set, so it does not run half wired.
    auto panelObject = std::make_unique<SceneObject>("PanelAchievements");
    panelObject->addComponent<UiRect>().anchoredPosition = {300, 0};
    SceneObject& content = panelObject->createChild("Content");
    // Slider maximum of each row, equal to the goal in its progress text except in row 1: the
    // best-time row starts with a 1 that the panel replaces.
    const int targets[11] = {90, 1, 5, 10, 30, 5, 10, 30, 300, 500, 900};
    for (int n = 0; n < 11; ++n) {
      SceneObject& r = ui::rect(content, {.name = "Row" + std::to_string(n)});
      // The order in which the six parts are created is their child index in part(): star 0,
      // description 1, progress 2, bar 3, reward 4, check 5.
      ui::imageRect(r, {.name = "Star"}, {.color = {0, 0, 0, 0.5f}});
      ui::textRect(r, {.name = "Description"}, {.text = "english"});
      ui::textRect(r, {.name = "Progress"}, {});
      ui::rect(r, {.name = "Bar"}).addComponent<UiSlider>().maxValue = static_cast<float>(targets[n]);
      ui::textRect(r, {.name = "Reward"}, {});
      ui::imageRect(r, {.name = "Check"}, {.color = {1, 1, 1, 0}});
    }
    panel = &panelObject->addComponent<PanelAchievements>();
    panel->text = &ui::textRect(*panelObject, {.name = "Title"}, {.text = "Achievements"});
    panel->butText = &ui::textRect(*panelObject, {.name = "Collect"}, {.text = "Collect rewards"});
    panel->cam = cam;
    panel->content = &content;
    panel->star = {"star"};
    panel->check = {"check"};
    // Stands in for the coin animation, so a test can tell how often a collect started it.
    panel->startMoneyCountUp = [this] { ++countUps; };
    root->adoptChild(std::move(panelObject));
    world.runFrame(0.02);
  }
  SceneObject& part(int row, std::size_t n) { return panel->content->child(static_cast<std::size_t>(row)).child(n); }
  std::string progress(int row) { return part(row, 2).getComponent<UiText>()->text; }
  std::string reward(int row) { return part(row, 4).getComponent<UiText>()->text; }
  // The star image is built without a sprite, so the name matches only after the panel has
  // assigned its own star.
  bool starred(int row) { return part(row, 0).getComponent<UiImage>()->sprite.name == "star"; }
  bool checked(int row) { return part(row, 5).getComponent<UiImage>()->sprite.name == "check"; }

  MemoryStore store;
  World world;
  SceneObject* root = nullptr;
  SceneObject* cam = nullptr;
  PanelAchievements* panel = nullptr;
  int countUps = 0;
};

// Each case goes through a whole round: seed the store, build, compare the rows, collect, collect
// again. With Races at 12, rows 2 and 3 (goals 5 and 10) are reached and pay 300 together, while
// row 4 shows 12/30 and pays nothing.
TEST_F(Achievements, RowsShowProgressStarsAndPayEachRewardOnce) {
  struct Case {
    std::vector<std::pair<const char*, int>> keys;
    std::vector<std::pair<int, const char*>> progress;  // row, text
    // Rows whose goal is met, including one collected earlier. For the best time lower is better
    // and equality counts: 250 and 300 reach the goal of 300, 301 does not.
    std::vector<int> reached;
    // Coins expected in MoneyPlay after the first press. In the last case row 3 already has its
    // reward key, so of the 300 for rows 2 and 3 only the 100 of row 2 is paid.
    int paid;
  } cases[] = {
      // Progress never shows past its goal; the best-time row shows the best time against the
      // time to beat (a dash before the first finish).
      {{}, {{0, "0/90"}, {1, "-/300"}, {4, "0/30"}, {10, "0/900"}}, {}, 0},
      {{{"MaxSpeed", 95}}, {{0, "90/90"}}, {0}, 100},
      {{{"Races", 12}}, {{2, "5/5"}, {3, "10/10"}, {4, "12/30"}}, {2, 3}, 300},
      {{{"MinTime", 301}}, {{1, "301/300"}}, {}, 0},
      {{{"MinTime", 250}}, {{1, "250/300"}}, {1}, 150},
      {{{"MinTime", 300}, {"Views", 30}, {"Checkpoints", 899}}, {{1, "300/300"}, {7, "30/30"}, {10, "899/900"}},
       {1, 5, 6, 7, 8, 9}, 150 + 200 + 500 + 1200 + 500 + 1000},
      {{{"Races", 12}, {"Reward_3", 7}}, {{3, "10/10"}}, {2, 3}, 100},  // row 3 collected before
  };
  for (const Case& c : cases) {
    store.deleteAll();
    for (auto [key, value] : c.keys) store.setInt(key, value);
    build();
    const std::string label = c.keys.empty() ? "empty" : c.keys[0].first;
    for (auto [row, text] : c.progress) EXPECT_EQ(progress(row), text) << label << " row " << row;
    for (int n = 0; n < 11; ++n) {
      bool reached = std::find(c.reached.begin(), c.reached.end(), n) != c.reached.end();
      EXPECT_EQ(starred(n), reached) << label << " row " << n;
      // The flag follows the goal and not the payment: row 3 of the last case is expected to be
      // set although its reward was collected before.
      EXPECT_EQ(panel->newAchiev[static_cast<std::size_t>(n)], reached) << label << " row " << n;
    }
    countUps = 0;
    panel->Click();
    EXPECT_EQ(store.getInt("MoneyPlay"), c.paid) << label;
    EXPECT_EQ(countUps, c.paid > 0 ? 1 : 0) << label;
    // Covers rows collected before this press as well, which must look the same as the ones just
    // paid.
    for (int n : c.reached) {
      EXPECT_TRUE(checked(n)) << label << " row " << n;
      EXPECT_EQ(reward(n), "") << label << " row " << n;
      EXPECT_TRUE(store.hasKey(saved::rewardKey(n))) << label << " row " << n;
    }
    panel->Click();
    EXPECT_EQ(store.getInt("MoneyPlay"), c.paid) << label << ": a second press pays nothing";
    EXPECT_EQ(countUps, c.paid > 0 ? 1 : 0) << label;
  }
  // The store still holds the last case here. The 7 survives two presses, so it is the presence of
  // the key that marks a reward as collected, whatever its value.
  EXPECT_EQ(store.getInt("Reward_3"), 7) << "a collected reward's key is left as it is";
}

TEST_F(Achievements, TheBestTimeRowFillsByTheRatioAndCollectAddsToPendingCoins) {
  // One second short of the goal. For this row the bar's maximum becomes the best time and its
  // value the goal, so 301 gives 300/301, almost full, and a slower time would give a shorter bar.
  store.setInt("MinTime", 301);
  store.setInt("MaxSpeed", 90);
  store.setInt("MoneyPlay", 40);  // race coins still counting up
  build();
  auto* bar = part(1, 3).getComponent<UiSlider>();
  EXPECT_FLOAT_EQ(bar->maxValue, 301);
  EXPECT_FLOAT_EQ(bar->value(), 300);
  EXPECT_EQ(reward(1), "150");
  EXPECT_FLOAT_EQ(part(0, 3).getComponent<UiSlider>()->value(), 90);
  // Taken before the press, because collecting shifts the mark relative to where it stood.
  const float checkX = part(0, 5).transform().position().x;
  panel->Click();
  // The 40 already waiting plus 100 for the speed row; the best-time row is not reached and adds
  // nothing.
  EXPECT_EQ(store.getInt("MoneyPlay"), 140);
  EXPECT_EQ(countUps, 1);
  EXPECT_FLOAT_EQ(part(0, 5).transform().position().x, checkX - 10) << "the check mark moves 10 left";
  EXPECT_EQ(part(0, 5).getComponent<UiImage>()->color, (Color{1, 1, 1, 0.7f}));
}

TEST_F(Achievements, LocalizedModeTakesTheTitleButtonAndDescriptionsFromTheStore) {
  store.setString("L_0", "Spiel");
  store.setString("A_0", "Dial Geschwindigkeit von 90 km/h");
  store.setString("A_10", "Vollständige Kontrolle Punkte 900");
  store.setString("L_3", "Erfolge");
  store.setString("L_17", "Abholen Auszeichnungen");
  build();
  EXPECT_EQ(panel->text->text, "Erfolge");
  EXPECT_EQ(panel->butText->text, "Abholen Auszeichnungen");
  EXPECT_EQ(part(0, 1).getComponent<UiText>()->text, "Dial Geschwindigkeit von 90 km/h");
  EXPECT_EQ(part(10, 1).getComponent<UiText>()->text, "Vollständige Kontrolle Punkte 900");
  // A_10 is still in the store at this point, so the check below shows that A_0 alone decides
  // whether the descriptions are replaced.
  store.deleteKey("A_0");
  build();
  EXPECT_EQ(part(10, 1).getComponent<UiText>()->text, "english") << "without A_0 the scene's texts stay";
}

TEST_F(Achievements, SlidesInAndOutWithTheCameraAndIgnoresPressesMidSlide) {
  build();
  panel->Open();
  EXPECT_FALSE(panel->isCan);
  world.runFrame(0.02);
  // Had this press been accepted, the panel would turn back and not arrive at -15 below.
  panel->Close();  // during the slide-in: nothing
  int frames = 0;
  // The limit of 200 turns a slide that does not finish into a failed check instead of an endless
  // loop.
  while (!panel->isCan && frames < 200) {
    world.runFrame(0.02);
    ++frames;
  }
  EXPECT_EQ(std::nearbyint(panel->panel->anchoredPosition.x), -15);
  EXPECT_LT(frames, 40);
  // The camera may still be easing when the panel has arrived, so it gets another 1.2 s before its
  // position is compared.
  for (int n = 0; n < 60; ++n) world.runFrame(0.02);
  EXPECT_NEAR(cam->transform().position().x, 0.4f, 0.002f);
  // Only x belongs to the slide; y and z must keep the values set in build().
  EXPECT_FLOAT_EQ(cam->transform().position().y, 1);
  EXPECT_FLOAT_EQ(cam->transform().position().z, -2.3f);
  panel->Close();
  // Two seconds, enough for both the panel and the camera to return.
  for (int n = 0; n < 100; ++n) world.runFrame(0.02);
  EXPECT_TRUE(panel->isCan);
  EXPECT_EQ(std::nearbyint(panel->panel->anchoredPosition.x), 300);
  EXPECT_NEAR(cam->transform().position().x, 0, 0.002f);
}

}  // namespace
}  // namespace kart::test
