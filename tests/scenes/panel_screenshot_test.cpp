// The menu's panels and the plate scene drawn off-screen by the GL renderer, in the states a
// player sees them; pixels checked where the layout puts the named objects.
#include <gtest/gtest.h>

#include <algorithm>

#include "menu/start_camera.h"
#include "panels/panel_achievements.h"
#include "panels/panel_rating.h"
#include "platform/core/world.h"
#include "saved/saved_keys.h"
#include "scenes/scene_catalog.h"
#include "screenshot_shot.h"

namespace kart {
namespace {

bool bright(Rgb c) { return c.r > 170 && c.g > 170 && c.b > 170; }
int brightest(Rgb c) { return std::max({c.r, c.g, c.b}); }
// Counts the bright pixels in a box around a point.
int brightAround(const Shot& s, Vec2 c, int half) {
  int n = 0;
  for (int y = -half; y <= half; y += 2)
    for (int x = -half; x <= half; x += 2) n += bright(s.at(c + Vec2(static_cast<float>(x), static_cast<float>(y))));
  return n;
}

TEST(PanelScreenshot, AchievementsShowAStarAndACheckMark) {
  Shot s = shoot("panel_achievements",
                 [](Store& st) {
                   st.setInt(saved::MaxSpeed, 95);  // row 0 reached and collected
                   st.setInt(saved::rewardKey(0), 1);
                   st.setInt(saved::Races, 5);  // row 2 reached, not collected
                 },
                 // Past the popup of the failed time query, which shows over every panel.
                 [](World& w) { w.find("PanelAchievements")->getComponent<PanelAchievements>()->Open(); }, 130);
  SHOOT_OR_SKIP(s);
  // A row is 822 pixels wide: its star 21 pixels in from the left, its check mark 42 in from the right.
  auto star = [&](int row) { return s.centre("Row" + std::to_string(row)) + Vec2(-411 + 21, 0); };
  auto check = [&](int row) { return s.centre("Row" + std::to_string(row)) + Vec2(411 - 42, 0); };
  EXPECT_GT(brightAround(s, star(0), 10), 8) << "a white star on the reached row";
  EXPECT_GT(brightAround(s, star(2), 10), 8);
  EXPECT_EQ(brightAround(s, star(4), 10), 0) << "no star on a row not reached";
  EXPECT_GT(brightAround(s, check(0), 12), 6) << "the check mark of the collected reward";
  EXPECT_EQ(brightAround(s, check(2), 12), 0) << "no check mark before collecting";
  // The panel has slid in: its dark body covers the right of the screen.
  EXPECT_LT(brightest(s.at(s.centre("PanelAchievements") + Vec2(-300, -230))), 90);
}

TEST(PanelScreenshot, SettingsInGerman) {
  Shot s = shoot("panel_settings_german", [](Store& st) { st.setInt(saved::Language, 5); },
                 [](World& w) { w.find("Canvas")->findChild("PanelSettings")->setActive(true); }, 40);
  SHOOT_OR_SKIP(s);
  // "Einstellungen zurücksetzen" is far wider than "Reset settings": the reset button's letters
  // span most of it. (The title may sit under the offline popup.)
  const Vec2 reset = s.centre("Remove");
  int left = 10000, right = -1;
  for (int x = -230; x <= 230; ++x)
    for (int y = -12; y <= 12; y += 2)
      if (bright(s.at(reset + Vec2(static_cast<float>(x), static_cast<float>(y))))) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  EXPECT_GT(right - left, 330) << "reset label letters from " << left << " to " << right;
  // Both volumes at 100: the sliders' blue fill reaches their right ends; vibration is on.
  for (const char* slider : {"MusicSlider", "SoundSlider"}) {
    const Rgb fill = s.at(s.centre(slider) + Vec2(110, 0));
    EXPECT_GT(fill.b, 200) << slider << fill;
    EXPECT_GT(fill.b, fill.r + 80) << slider << fill;
  }
  int greenCheck = 0;
  for (int y = -20; y <= 20; y += 2)
    for (int x = -20; x <= 20; x += 2) {
      const Rgb c = s.at(s.centre("VibrationToggle") + Vec2(static_cast<float>(x), static_cast<float>(y)));
      greenCheck += c.g > 150 && c.g > c.r + 60;
    }
  EXPECT_GT(greenCheck, 10) << "the green check of the toggle that is on";
  EXPECT_GT(brightAround(s, s.centre("Language"), 40), 20) << "the language's name on its button";
}

TEST(PanelScreenshot, RatingPromptWithFourStars) {
  Shot s = shoot("panel_rating", [](Store& st) { st.setInt(saved::Races, 1); },
                 [](World& w) { w.find("PanelRating")->getComponent<PanelRating>()->SetStars(3); }, 30);
  SHOOT_OR_SKIP(s);
  for (int n = 0; n < 4; ++n) EXPECT_TRUE(bright(s.at(s.centre("Star" + std::to_string(n))))) << n << s.at(s.centre("Star" + std::to_string(n)));
  // Dim, though its light rim's spokes meet at its centre.
  EXPECT_LT(brightest(s.at(s.centre("Star4"))), 120) << "the fifth star is dimmed" << s.at(s.centre("Star4"));
  const Rgb submit = s.at(s.centre("Submit") + Vec2(-100, 0));
  EXPECT_GT(submit.g, submit.r + 40) << submit;
  // The backdrop dims the garage around the prompt.
  EXPECT_LT(brightest(s.at(Vec2(640, 60))), 110);
}

TEST(PanelScreenshot, PlateSceneShowsTheRingTheTriangleAndTheSwatches) {
  Shot s = shoot("plate_picker", nullptr, nullptr, 20, kPlateScene);
  SHOOT_OR_SKIP(s);
  // The ring's hue: left of the centre magenta-violet, right green, below cyan. Its centre stands
  // 215 px left of the screen's, in the middle of the room the values panel leaves.
  const Rgb leftSide = s.at(Vec2(260, 360)), rightSide = s.at(Vec2(590, 360)), bottom = s.at(Vec2(425, 195));
  EXPECT_TRUE(leftSide.r > 120 && leftSide.b > 200 && leftSide.g < 80) << leftSide;
  EXPECT_TRUE(rightSide.g > 200 && rightSide.r < 160 && rightSide.b < 80) << rightSide;
  EXPECT_TRUE(bottom.g > 200 && bottom.b > 200 && bottom.r < 80) << bottom;
  // The triangle: its hue corner red, a white and a black corner below.
  const Rgb hue = s.at(Vec2(425, 360 + 80)), white = s.at(Vec2(425 - 90, 360 - 90)), black = s.at(Vec2(425 + 90, 360 - 90));
  EXPECT_GT(hue.r, hue.g + 100) << hue;
  EXPECT_TRUE(bright(white)) << white;
  EXPECT_LT(brightest(black), 60) << black;
  const Rgb swatch = s.at(s.centre("Swatch2"));
  EXPECT_TRUE(swatch.r > 180 && swatch.g < 80) << swatch;
}

}  // namespace
}  // namespace kart
