// The menu scene's panels as the scene wires them: stored values out of any control's range, and
// a reset while a report or an advert is still on its way.
#include <algorithm>

#include "menu_fixture.h"
#include "panels/panel_achievements.h"
#include "panels/panel_remove_and_exit.h"
#include "panels/panel_report.h"
#include "panels/panel_settings.h"
#include "platform/ui/ui_router.h"

namespace kart::testing {
namespace {

class MenuPanels : public MenuFixture {
 protected:
  void press(const std::string& name) {
    SceneObject* o = world.find(name);
    ASSERT_NE(o, nullptr) << name;
    o->getComponent<UiButton>()->click();
    frames(1);
  }
  // The reset as the player confirms it: settings, reset, yes.
  void confirmReset() {
    press("Options");
    press("Remove");
    world.find("PanelRemoveAndExit")->findChild("Yes")->getComponent<UiButton>()->click();
    frames(2);
  }
};

TEST_F(MenuPanels, OutOfRangeValuesAreShownClampedAndStayAsStored) {
  store.setInt(saved::Language, 0);
  store.setInt(saved::Rating, 9);
  store.setInt(saved::Music, 250);
  store.setInt(saved::Sound, -20);
  store.setInt(saved::rewardKey(3), 7);
  store.setInt(saved::Races, 10);
  store.setFloat(saved::R, -1);
  store.setFloat(saved::G, 0.5f);
  store.setFloat(saved::B, 3);
  answerTime(std::to_string(T));
  open();
  seconds(1);
  EXPECT_FALSE(active("PanelRating")) << "a rating past the last dismissal never shows the prompt";
  const Color plate = menu().backNumber->getComponent<MeshRenderer>()->material.color;
  EXPECT_EQ(plate, (Color{0, 0.5f, 1, 0.8f}));
  SceneObject* music = world.find("Music(Clone)");
  ASSERT_NE(music, nullptr);
  EXPECT_LE(music->getComponent<AudioSource>()->volume, 1.0f);

  press("Options");
  auto& settings = on<PanelSettings>("PanelSettings");
  EXPECT_EQ(settings.sliders[0]->value(), 1.0f);
  EXPECT_EQ(settings.sliders[1]->value(), 0.0f);

  // Reward 3 counts as collected whatever its value: the row shows the check mark and collect
  // pays only row 2 (races 10 reach rows 2 and 3).
  press("Achievements");
  seconds(1);
  SceneObject& row3 = world.find("PanelAchievements")->findChild("Content")->child(3);
  EXPECT_EQ(row3.child(5).getComponent<UiImage>()->sprite, Sprite{"check"});
  press("Collect");
  EXPECT_EQ(store.getInt(saved::MoneyPlay), 100);

  EXPECT_EQ(store.getInt(saved::Rating), 9);
  EXPECT_EQ(store.getInt(saved::Music), 250);
  EXPECT_EQ(store.getInt(saved::Sound), -20);
  EXPECT_EQ(store.getInt(saved::rewardKey(3)), 7);
  EXPECT_EQ(store.getFloat(saved::R), -1.0f);
  EXPECT_EQ(store.getFloat(saved::B), 3.0f);
}

TEST_F(MenuPanels, AReportAnsweredAfterAResetChangesNothing) {
  store.setInt(saved::Language, 0);
  answerTime(std::to_string(T));
  web.answer("report", "sent", true, 40);
  open();
  seconds(0.5);
  press("Report");
  world.find("ReportField")->getComponent<UiInputField>()->text = "lost after the reset";
  press("Send");
  ASSERT_TRUE(std::any_of(web.posts().begin(), web.posts().end(), [](const auto& p) { return !p.form.empty() && p.form[0].first == "report"; }));
  confirmReset();
  store.setInt(saved::Language, 0);  // the reset menu asks the system language; keep English
  seconds(2);
  EXPECT_NE(popupText(), "Report sent. Thanks for the help");
  EXPECT_FALSE(active("PanelReport"));
  EXPECT_EQ(store.getInt(saved::Money), 0);
}

TEST_F(MenuPanels, AnAdvertFinishedAfterAResetPaysNothing) {
  store.setInt(saved::Language, 0);
  answerTime(std::to_string(T));
  ads->showFrames = 40;
  open();
  seconds(0.5);
  press("Shop");
  shop().PlayVideo();
  seconds(0.5);
  confirmReset();
  seconds(2);
  EXPECT_EQ(store.getInt(saved::Money), 0);
  EXPECT_EQ(store.getInt(saved::MoneyPlay), 0);
  EXPECT_FALSE(store.hasKey(saved::Diamond) && store.getInt(saved::Diamond) != 0);
}

// The shop shows the balances itself, just under where the menu's stand; the menu's give way
// while it is open, by the close button and by the back key alike, and still count.
TEST_F(MenuPanels, TheMenuBalancesGiveWayToTheShopsOwn) {
  store.setInt(saved::Money, 40);
  open();
  ASSERT_TRUE(active("Balances"));
  press("Shop");
  EXPECT_FALSE(active("Balances"));
  EXPECT_EQ(world.find("PanelShop")->findChild("MoneyText")->getComponent<UiText>()->text, "40");
  press("Close");
  EXPECT_TRUE(active("Balances"));
  press("Shop");
  world.input().backPressed = true;
  frames(1);
  world.input().backPressed = false;
  frames(1);
  EXPECT_FALSE(active("PanelShop"));
  EXPECT_TRUE(active("Balances"));
  EXPECT_EQ(menu().moneyText->text, "40");
}

TEST_F(MenuPanels, AnOpenPanelTakesEveryPressAndTheBackKeyClosesOnlyIt) {
  open();
  UiRouter router(world);
  router.setScreenSize({1280, 720});
  auto tap = [&](const std::string& name) {
    SceneObject* o = world.find(name);
    ASSERT_NE(o, nullptr) << name;
    const Vec2 at = router.centreOf(*o);
    router.pointerDown(0, at);
    router.pointerUp(0, at);
    frames(1);
  };
  tap("Shop");
  ASSERT_TRUE(active("PanelShop"));
  // The menu's column shows beside the shop: a tap on it does nothing while the shop is open.
  SceneObject& achievements = *world.find("PanelAchievements");
  const float hiddenX = achievements.getComponent<UiRect>()->anchoredPosition.x;
  for (const char* beside : {"Achievements", "Options", "Games", "Play"}) tap(beside);
  seconds(1);
  EXPECT_EQ(achievements.getComponent<UiRect>()->anchoredPosition.x, hiddenX) << "the achievements stay away";
  EXPECT_FALSE(active("PanelSettings"));
  EXPECT_FALSE(active("PanelGames"));
  EXPECT_TRUE(active("PanelShop"));
  world.input().backPressed = true;
  frames(1);
  world.input().backPressed = false;
  frames(1);
  EXPECT_FALSE(active("PanelShop"));
  // Closed, the screen answers again.
  tap("Achievements");
  seconds(1);
  EXPECT_NE(achievements.getComponent<UiRect>()->anchoredPosition.x, hiddenX) << "the achievements slid in";
  tap("Options");
  EXPECT_FALSE(active("PanelSettings")) << "now the achievements panel is the one on top";
}

}  // namespace
}  // namespace kart::testing
