// The results panel: filled once with the race's figures, in English or the saved language, and
// the race frozen behind it.
#include "level/panel_results.h"
#include "race_fixture.h"

namespace kart::test {
namespace {

// Each panel is built by hand around the race rig. One step runs first, so the rig has been
// through a frame before a panel is attached to it.
class PanelResultsTest : public RaceTest {
 protected:
  void SetUp() override {
    buildKart();
    step();
  }
  // A results panel not shown yet, with the English texts of its scene.
  PanelResults& makePanel() {
    SceneObject& p = hud("PanelResults", false);
    auto& results = p.addComponent<PanelResults>();
    const char* scene[5] = {"RESULTS", "Time:", "Coins:", "Top speed:", "Laps:"};
    // Texts 0 to 4 are the title and the captions and start in English. Texts 5 to 8 get no text
    // here; the panel writes time, coins, top speed and laps into them when it is first shown.
    for (std::size_t n = 0; n < 9; ++n) results.texts[n] = &p.createChild("Text").addComponent<UiText>();
    for (std::size_t n = 0; n < 5; ++n) results.texts[n]->text = scene[n];
    diamond = &p.createChild("Diamond");
    diamond->setActive(false);
    results.kart = rig.kc;
    results.bg = rig.bg;
    results.gas = rig.gas;
    results.diamond = diamond;
    results.pause = rig.pauseButton;
    results.timer = rig.timer;
    results.money = rig.money;
    // The opposite of what the panel must leave behind, so that the checks can fail. It also
    // undoes the freeze of the first language case: both run in one world, and the time scale
    // would still be 0.
    rig.gas->setActive(true);
    rig.bg->setActive(false);
    rig.pauseButton->interactable = true;
    rig.engine1->play();
    rig.engine2->play();
    world.setTimeScale(1);
    return results;
  }
  static std::vector<std::string> texts(const PanelResults& p) {
    std::vector<std::string> out;
    for (auto& t : p.texts) out.push_back(t->text);
    return out;
  }

  SceneObject* diamond = nullptr;
};

TEST_F(PanelResultsTest, FillsTheNineTextsInEnglishOrTheSavedLanguageAndFreezesTheRace) {
  struct Case {
    bool german;
    int laps, top;
    std::vector<std::string> expected;
    bool diamond;
  } cases[] = {
      {false, 3, 87, {"RESULTS", "Time:", "Coins:", "Top speed:", "Laps:", "01:07:46", "12", "87 km/h", "3/3"}, true},
      {true, 0, 90, {"Ergebnisse", "Zeit:", "Münzen:", "Tempo:", "Runden:", "01:07:46", "12", "90 km/std", "0/3"}, false},
  };
  // English has to come first, because the German words stay in the store for the rest of the
  // test.
  for (const Case& c : cases) {
    if (c.german) {
      const char* de[] = {"Ergebnisse", "Zeit", "Münzen", "Tempo", "km/std", "Runden"};
      store.setString(saved::textKey(0), "Spielen");
      // The words are stored without colons. The panel adds one to each caption, so "Zeit" becomes
      // "Zeit:", but none to the title, and it puts the unit after the speed.
      for (int n = 18; n <= 23; ++n) store.setString(saved::textKey(n), de[n - 18]);
    }
    PanelResults& panel = makePanel();
    race->circles = static_cast<std::uint8_t>(c.laps);
    rig.kc->MaxSpeed = c.top;
    rig.timer->text = "01:07:46";
    rig.money->text = "12";
    panel.object().setActive(true);
    step();
    EXPECT_EQ(texts(panel), c.expected);
    // The diamond goes with a full count of laps: 3/3 shows it, 0/3 leaves it hidden.
    EXPECT_EQ(diamond->activeSelf(), c.diamond);
    EXPECT_FALSE(rig.engine1->isPlaying() || rig.engine2->isPlaying());
    EXPECT_TRUE(rig.bg->activeSelf());
    EXPECT_FALSE(rig.pauseButton->interactable);
    EXPECT_FALSE(rig.gas->activeSelf());
    EXPECT_EQ(world.timeScale(), 0);
  }
}

TEST_F(PanelResultsTest, TheTopSpeedIsThisRacesAndTheFiguresStayAsTheyWereWhenShown) {
  PanelResults& panel = makePanel();
  // Higher than this race's 90, so a panel reading the stored record would show 150.
  store.setInt(saved::MaxSpeed, 150);
  rig.kc->MaxSpeed = 90;
  race->circles = 1;
  panel.object().setActive(true);
  step();
  EXPECT_EQ(panel.texts[7]->text, "90 km/h") << "not the saved best";
  EXPECT_EQ(panel.texts[8]->text, "1/3");
  const std::string clock = panel.texts[5]->text;
  step(100);
  EXPECT_EQ(rig.timer->text, clock) << "time stands still behind the panel";
  panel.object().setActive(false);
  // If a second showing filled the texts again, this would turn 1/3 into 2/3.
  race->circles = 2;
  panel.object().setActive(true);
  step();
  EXPECT_EQ(panel.texts[8]->text, "1/3") << "filled once, at its first showing";
}

}  // namespace
}  // namespace kart::test
