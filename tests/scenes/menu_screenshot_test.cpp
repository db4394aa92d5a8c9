// The menu scene drawn by the real GL renderer on SDL's off-screen driver, in the states a player
// sees: the garage, the shop, the energy panel, a popup. Pixels are checked at the places the
// layout gives the named objects. The PNGs stay in the test's working folder for a look.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "menu/panel_shop.h"
#include "menu/start_camera.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/window/window_presentation.h"
#include "platform/store/memory_store.h"
#include "platform/ui/ui_layout.h"
#include "saved/saved_keys.h"
#include "scenes/scene_catalog.h"

// Mesa and LLVM keep caches for the life of the process on purpose.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libLLVM\nleak:swrast_dri\nleak:libEGL\nleak:libGLX\nleak:libglapi\nleak:libGLdispatch\nleak:libgbm\n"
         "leak:libSDL2\nleak:libopenal\nleak:libdrm\nleak:libexpat\nleak:libdbus\n";
}

namespace kart {
namespace {

struct Rgb {
  int r, g, b;
};
std::ostream& operator<<(std::ostream& o, Rgb c) { return o << "(" << c.r << "," << c.g << "," << c.b << ")"; }

struct Shot {
  bool skipped = false;
  int width = 0, height = 0;
  std::vector<unsigned char> px;
  std::function<Vec2(const std::string&)> centre;  // screen centre of a named UI object
  Rgb at(Vec2 p) const {
    const int x = std::clamp(static_cast<int>(p.x), 0, width - 1), y = std::clamp(height - 1 - static_cast<int>(p.y), 0, height - 1);
    const unsigned char* c = &px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    return {c[0], c[1], c[2]};
  }
};

// Draws the menu after `frames` frames, with `before` run on the store first and `during` once the
// menu has started.
Shot shoot(const std::string& name, std::function<void(Store&)> before, std::function<void(World&)> during, int frames = 40) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("ALSOFT_DRIVERS", "null", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  Shot shot;
  const std::string path = name + ".png";
  std::remove(path.c_str());
  MemoryStore store;
  store.setInt(saved::Language, 0);
  if (before) before(store);
  SceneRegistry registry;
  registerGameScenes(registry);
  World world;
  world.setStore(&store);
  world.setSceneRegistry(&registry);
  auto physics = PhysicsWorld::create(world);
  WindowOptions o;
  o.screenshotPath = path;
  o.screenshotFrame = frames;
  WindowFailure failure = WindowFailure::None;
  auto window = WindowPresentation::open(world, o, &failure);
  if (!window) {
    shot.skipped = true;
    return shot;
  }
  world.loadScene(kMenuScene);
  world.flushSceneLoad();
  for (int i = 0; i < frames + 5 && !world.quitRequested(); ++i) {
    if (i == 3 && during) during(world);
    world.runFrame(1.0 / 60);
  }
  UiLayout layout;
  layout.build(world, Vec2(1280, 720));
  std::map<std::string, Vec2> centres;
  for (const auto& n : layout.nodes()) {
    auto c = UiLayout::corners(n);
    centres.emplace(n.object->name(), (c[0] + c[2]) * 0.5f);
  }
  shot.centre = [centres](const std::string& n) {
    auto it = centres.find(n);
    EXPECT_NE(it, centres.end()) << n;
    return it == centres.end() ? Vec2(0.0f) : it->second;
  };
  window.reset();
  world.clear();
  int n = 0;
  if (unsigned char* data = stbi_load(path.c_str(), &shot.width, &shot.height, &n, 4)) {
    shot.px.assign(data, data + static_cast<std::size_t>(shot.width * shot.height * 4));
    stbi_image_free(data);
  }
  return shot;
}

#define SHOOT_OR_SKIP(shot)                                                        \
  if ((shot).skipped) GTEST_SKIP() << "no off-screen GL context on this machine"; \
  ASSERT_EQ((shot).width, 1280);                                                   \
  ASSERT_EQ((shot).height, 720)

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
