// The main menu: start-up, first-run values, the coin count-up, the rating prompt, the garage's
// dressing, the back key.
#include <set>

#include "menu_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/render/render_components.h"

namespace kart::testing {
namespace {

// Set-up only prepares the time answer. Each test opens the menu itself, so that it can first fill
// the store the menu starts from.
class MainMenu : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    answerTime(std::to_string(T));
  }
  std::string coins() { return menu().moneyText->text; }
  std::string texture(const std::string& name) { return on<MeshRenderer>(name).material.mainTexture; }
};

TEST_F(MainMenu, FirstRunWritesItsValuesOnceAndStartsTheMusic) {
  // This system language still ends as language 0, with no translated text stored and the button
  // reading "Play".
  world.input().systemLanguage = "Korean";
  open();
  EXPECT_EQ(store.getInt(saved::Language), 0);
  EXPECT_FALSE(store.hasKey(saved::textKey(0)));
  EXPECT_EQ(store.getInt(saved::Music), 100);
  EXPECT_EQ(store.getInt(saved::Sound), 100);
  EXPECT_EQ(store.getInt(saved::Kit), 3);
  EXPECT_EQ(store.getInt(saved::ForceField), 3);
  EXPECT_EQ(coins(), "0");
  EXPECT_EQ(menu().diamond->text, "0");
  EXPECT_EQ(menu().texts[0]->text, "Play");
  EXPECT_TRUE(world.device().keepScreenOn);
  EXPECT_EQ(world.timeScale(), 1);

  // A later visit keeps what the player set, and the one music player.
  store.setInt(saved::Music, 40);
  // A stored 0 is a real value, not a missing key: refilling it to 3 would hand out free kits on
  // every visit.
  store.setInt(saved::Kit, 0);
  open();
  // If each visit made its own music player, the repeated openings would leave more than one to
  // count.
  open();
  EXPECT_EQ(store.getInt(saved::Music), 40);
  EXPECT_EQ(store.getInt(saved::Kit), 0);
  int players = 0;
  for (std::size_t i = 0; i < world.rootCount(); ++i) players += world.root(i).name() == "Music(Clone)";
  EXPECT_EQ(players, 1);
  // The stored volume is a percentage, so 40 gives 0.4.
  EXPECT_FLOAT_EQ(world.find("Music(Clone)")->getComponent<AudioSource>()->volume, 0.4f);
}

TEST_F(MainMenu, CountUpCreditsThePendingCoinsOnceAtTheEnd) {
  store.setInt(saved::Money, 100);
  // These coins are still to be counted: the display has to climb from 100 to 100 + 37 = 137.
  store.setInt(saved::MoneyPlay, 37);
  open();
  seconds(0.1);
  EXPECT_EQ(coins(), "100");
  int lastShown = 100;
  // 120 frames are more than 37 one-coin steps need, so the loop also runs past the end of the
  // count.
  for (int f = 0; f < 120; ++f) {
    frames(1);
    const int now = std::stoi(coins());
    EXPECT_LE(now - lastShown, 1) << "one coin a frame at most";
    lastShown = now;
    // Money has to stay at 100 while the display climbs. If each step were written, those coins
    // would be paid twice when a count is started again.
    if (menu().countingUp()) {
      EXPECT_EQ(store.getInt(saved::Money), 100) << "written only at the end";
    }
  }
  EXPECT_EQ(coins(), "137");
  EXPECT_EQ(store.getInt(saved::Money), 137);
  EXPECT_EQ(store.getInt(saved::MoneyPlay), 0);
}

TEST_F(MainMenu, ARestartedCountUpCountsNoCoinTwice) {
  store.setInt(saved::Money, 100);
  store.setInt(saved::MoneyPlay, 37);
  open();
  seconds(0.4);
  // The restart must fall inside a running count, or the test would say nothing about coins
  // already shown.
  ASSERT_TRUE(menu().countingUp());
  // MoneyPlay holds the whole pending sum, the old 37 still unpaid plus the new 100. The end is
  // therefore 100 + 137 = 237, whatever number the display had reached.
  store.setInt(saved::MoneyPlay, 137);  // 100 more coins arrive, as from a watched video
  menu().StartMoneyCountUp();
  EXPECT_EQ(coins(), "100") << "starts again from the stored balance";
  seconds(4);
  EXPECT_EQ(store.getInt(saved::Money), 237);
  EXPECT_EQ(store.getInt(saved::MoneyPlay), 0);
}

TEST_F(MainMenu, RatingPromptConditions) {
  // Three combinations show the prompt: 1 race with rating 0, 10 races with rating 2, and BuyKart
  // 3 (both karts bought) with rating 3. The false rows each miss a part, such as 2 races with
  // rating 0 or rating 4 with both karts.
  struct Case {
    int races, rating, buyKart;
    bool shown;
  } cases[] = {{1, 0, 0, true},  {1, 2, 0, false}, {10, 2, 0, true}, {10, 0, 0, false}, {0, 3, 3, true},
               {0, 2, 3, false}, {1, 1, 3, false}, {10, 1, 0, false}, {2, 0, 0, false}, {0, 4, 3, false}};
  for (const Case& c : cases)
    EXPECT_EQ(StartCamera::showsRating(c.races, c.rating, c.buyKart), c.shown) << c.races << " " << c.rating << " " << c.buyKart;

  // The same rule through the scene: one race and no stored rating match the first row. The kart
  // cannot be dragged while the prompt is up.
  store.setInt(saved::Races, 1);
  open();
  EXPECT_TRUE(menu().panelRating->activeSelf());
  EXPECT_FALSE(kartDrag());
}

TEST_F(MainMenu, DressesTheGarageFromTheStoreAndFallsBackOnValuesOutOfRange) {
  store.setInt(saved::Kart, 2);
  store.setInt(saved::Wheel, 1);
  store.setInt(saved::Sky, 1);
  store.setString(saved::BackNumber, "ZOOM");
  store.setFloat(saved::R, 0.1f);
  store.setFloat(saved::G, 0.2f);
  store.setFloat(saved::B, 0.3f);
  open();
  EXPECT_EQ(texture("KartSkin"), "kart2");
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(texture("Wheel_" + std::to_string(n)), "wheel1");
  EXPECT_EQ(menu().look->environment.skybox, "sky1");
  EXPECT_EQ(menu().look->environment.fogColor, (Color{0.95f, 0.78f, 0.65f, 1}));
  EXPECT_FLOAT_EQ(menu().light[0]->intensity, 0.6f);
  EXPECT_FLOAT_EQ(menu().light[1]->intensity, 0.3f);
  EXPECT_EQ(on<TextMesh>("backNumber").text, "ZOOM");
  // The three stored floats give the plate's colour, while the alpha of 0.8 does not come from the
  // store.
  EXPECT_EQ(on<MeshRenderer>("backNumber").material.color, (Color{0.1f, 0.2f, 0.3f, 0.8f}));

  // Both indexes are out of range, one above and one below, and each falls back to item 0.
  store.setInt(saved::Kart, 7);
  store.setInt(saved::Wheel, -1);
  // The control characters are dropped, so A and B close up, and the long tail is cut to at most
  // 24 bytes in all.
  store.setString(saved::BackNumber, std::string("A\x01\nB") + std::string(10000, 'x'));
  // Counted before the menu opens again, to show that falling back neither adds nor removes a key.
  const auto before = store.entries().size();
  open();
  EXPECT_EQ(texture("KartSkin"), "kart0");
  EXPECT_EQ(texture("Wheel_1"), "wheel0");
  EXPECT_EQ(on<TextMesh>("backNumber").text.substr(0, 3), "ABx");
  EXPECT_LE(on<TextMesh>("backNumber").text.size(), 24u);
  EXPECT_EQ(store.getInt(saved::Kart), 7) << "a display fallback, not a rewrite";
  EXPECT_EQ(store.entries().size(), before);
}

TEST_F(MainMenu, MakersPageOpensThroughTheDevice) {
  open();
  menu().Quorvane();
  EXPECT_EQ(world.device().lastUrl, settings.makerPage);
}

TEST_F(MainMenu, BackKeyClosesOnePanelPerPress) {
  open();
  frames(3);
  SceneObject& canvas = *menu().bg->parent();
  auto show = [&](const char* name) {
    canvas.findChild(name)->setActive(true);
  };
  // The key is down for a single frame, so one call is one press.
  auto back = [&] {
    world.input().backPressed = true;
    frames(1);
    world.input().backPressed = false;
  };
  struct Case {
    std::vector<const char*> open;
    const char* closes;
    // Closing a panel makes the kart draggable again, except for the language panel.
    bool dragAfter;
    bool bgAfter;
  } cases[] = {
      {{"PanelSettings"}, "PanelSettings", true, false},
      {{"PanelShop"}, "PanelShop", true, false},
      {{"BG", "PanelLanguage"}, "PanelLanguage", false, false},
      {{"BG", "PanelRemoveAndExit"}, "PanelRemoveAndExit", true, false},
      {{"PanelShop", "PanelSettings"}, "PanelSettings", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closes);
    for (const char* n : c.open) show(n);
    // Switched off first, so that a true dragAfter proves that closing the panel switched it on.
    world.find("Kart")->getComponent<Collider>()->setEnabled(false);
    back();
    EXPECT_FALSE(active(c.closes));
    EXPECT_EQ(kartDrag(), c.dragAfter);
    EXPECT_EQ(active("BG"), c.bgAfter);
    // The row's other panels must stay open. BG is the exception, since it goes away together with
    // the panel.
    for (const char* n : c.open) EXPECT_EQ(active(n), std::string(n) != c.closes && std::string(n) != "BG") << n;
    // Clears what is still open, such as the shop under the settings, so that the next row starts
    // with no panel.
    for (const char* n : c.open) canvas.findChild(n)->setActive(false);
  }
  // Settings over the shop: one press closes the settings, the next the shop.
  show("PanelShop");
  show("PanelSettings");
  back();
  EXPECT_TRUE(active("PanelShop"));
  back();
  EXPECT_FALSE(active("PanelShop"));
  // Nothing open: the achievements panel is asked to slide out.
  bool asked = false;
  // Replaces the menu's callback with one that only records the request.
  menu().closeAchievements = [&] { asked = true; };
  back();
  EXPECT_TRUE(asked);
}

}  // namespace
}  // namespace kart::testing
