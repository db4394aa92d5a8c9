// The menu scene drawn by the real GL renderer on SDL's off-screen driver, in the states a player
// sees: the garage, the shop, the energy panel, a popup. Pixels are checked at the places the
// layout gives the named objects. The PNGs stay in the test's working folder for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <vector>
#include <string>

#include "gl_library_pin.h"
#include "menu/panel_shop.h"
#include "menu/start_camera.h"
#include "panels/language_tables.h"
#include "panels/panel_language.h"
#include "platform/ui/ui_elements.h"
#include "platform/core/world.h"
#include "platform/store/memory_store.h"
#include "saved/saved_keys.h"
#include "scenes/scene_catalog.h"
#include "screenshot_shot.h"

namespace kart {
namespace {

bool green(Rgb c) { return c.g > 120 && c.g > c.r + 40 && c.g > c.b + 40; }
bool yellow(Rgb c) { return c.r > 180 && c.g > 140 && c.b < 100; }

TEST(MenuScreenshot, GarageInEnglish) {
  Shot s = shoot("menu_english", [](Store& st) { st.setInt(saved::Money, 37); }, nullptr);
  SHOOT_OR_SKIP(s);
  EXPECT_TRUE(green(s.at(s.centre("Play") + Vec2(-90, 0)))) << s.at(s.centre("Play") + Vec2(-90, 0));
  EXPECT_TRUE(yellow(s.at(s.centre("Coins")))) << s.at(s.centre("Coins"));
  // The red kart body stands in the middle of the screen.
  int red = 0;
  for (int y = 300; y < 420; y += 4)
    for (int x = 460; x < 820; x += 4) {
      Rgb c = s.at(Vec2(static_cast<float>(x), static_cast<float>(y)));
      red += c.r > 150 && c.g < 80 && c.b < 80;
    }
  EXPECT_GT(red, 60);
  // Blue menu buttons on the left.
  Rgb shop = s.at(s.centre("Shop") + Vec2(-100, 0));
  EXPECT_GT(shop.b, shop.r + 60) << shop;
}

// The bright pixels of a rectangle around a screen point, as a mask, one entry per second pixel.
std::vector<bool> lightMask(const Shot& s, Vec2 c, Vec2 half) {
  std::vector<bool> mask;
  for (float y = -half.y; y < half.y; y += 2)
    for (float x = -half.x; x < half.x; x += 2) {
      Rgb p = s.at(c + Vec2(x, y));
      mask.push_back(p.r > 200 && p.g > 200 && p.b > 200);
    }
  return mask;
}

// One window per process: a second one in the same process upsets the leak checker's exit scan.
TEST(MenuScreenshot, GarageInJapaneseAfterChoosingTheLanguage) {
  Shot ja = shoot("menu_japanese", nullptr, [](World& w) {
    w.find("Main Camera")->getComponent<StartCamera>()->panelLanguage->SetLanguage(3);
  });
  SHOOT_OR_SKIP(ja);
  const std::string japanese = language_tables::languages[2];
  EXPECT_EQ(ja.captions["Play"], japanese.substr(0, japanese.find(';'))) << "the reloaded menu took the store's texts";
  // The button is still drawn (at its right end: its badge is at the left), and its caption has
  // ink: the glyphs came from the fonts.
  EXPECT_TRUE(green(ja.at(ja.centre("Play") + Vec2(120, 0)))) << ja.at(ja.centre("Play") + Vec2(120, 0));
  auto lit = [&](const std::string& button, Vec2 half) {
    int n = 0;
    for (bool on : lightMask(ja, ja.centre(button), half)) n += on;
    return n;
  };
  EXPECT_GT(lit("Play", Vec2(120, 30)), 40) << "letters on the button";
  EXPECT_GT(lit("Shop", Vec2(110, 25)), 20);
  EXPECT_NE(ja.captions["Shop"], "Shop");
}

TEST(MenuScreenshot, ShopOpen) {
  Shot s = shoot("menu_shop", [](Store& st) { st.setInt(saved::Diamond, 12); }, [](World& w) {
    w.find("Canvas")->findChild("PanelShop")->setActive(true);
  });
  SHOOT_OR_SKIP(s);
  Rgb panel = s.at(s.centre("PanelShop") + Vec2(0, 120));
  EXPECT_LT(panel.r, 80) << panel;
  // Kart 0 is owned and shows in full red; kart 1 is locked and dimmed.
  auto reds = [&](const std::string& item) {
    int n = 0;
    for (int y = -40; y < 40; y += 2)
      for (int x = -60; x < 60; x += 2) {
        Rgb c = s.at(s.centre(item) + Vec2(static_cast<float>(x), static_cast<float>(y)));
        n += c.r > 170 && c.g < 80 && c.b < 80;
      }
    return n;
  };
  EXPECT_GT(reds("Kart0"), 40);
  EXPECT_EQ(reds("Kart1"), 0) << "locked items are dimmed";
  EXPECT_TRUE(green(s.at(s.centre("BuyPlate") + Vec2(-70, 0))));
}

TEST(MenuScreenshot, EnergyPanel) {
  Shot s = shoot("menu_energy", nullptr, [](World& w) {
    w.find("Main Camera")->getComponent<StartCamera>()->panelEnergy->setActive(true);
    w.find("Canvas")->findChild("BG")->setActive(true);
  });
  SHOOT_OR_SKIP(s);
  Rgb watch = s.at(s.centre("Watch") + Vec2(-90, 0));
  EXPECT_GT(watch.r, 150) << watch;  // the orange video button
  EXPECT_GT(watch.r, watch.b + 80) << watch;
  // The backdrop dims the garage around the panel.
  Rgb dimmed = s.at(Vec2(40, 360));
  EXPECT_LT(std::max({dimmed.r, dimmed.g, dimmed.b}), 100) << dimmed;
}

TEST(MenuScreenshot, MessagePopupShowsItsText) {
  Shot s = shoot("menu_message", nullptr, [](World& w) {
    w.find("Canvas")->findChild("PanelShop")->getComponent<PanelShop>()->Message("purchase");
  });
  SHOOT_OR_SKIP(s);
  const Vec2 c = s.centre("Message");
  int light = 0, dark = 0;
  for (int x = -300; x < 300; x += 2) {
    Rgb p = s.at(c + Vec2(static_cast<float>(x), 0));
    light += p.r > 200 && p.g > 200 && p.b > 200;
    dark += p.r < 60 && p.g < 60 && p.b < 80;
  }
  EXPECT_GT(light, 15) << "white letters";
  EXPECT_GT(dark, 100) << "on the dark popup";
}

}  // namespace
}  // namespace kart
