// The race screen drawn by the real GL renderer on SDL's off-screen driver: the countdown at the
// first frame, the results panel in English and German, and the revive offer, checked pixel by
// pixel at places computed from the scene's layout.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "art/game_art.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/window/window_presentation.h"
#include "platform/store/memory_store.h"
#include "platform/ui/ui_layout.h"
#include "race/kart_controller.h"
#include "saved/saved_keys.h"
#include "scenes/scene_catalog.h"

// As in the demo screenshot test: Mesa and LLVM keep caches for the life of the process.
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

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> px;
  // (x, y) in the 1280x720 screen's pixels, origin bottom-left, as the engine counts them; the
  // picture itself is at the render size, which the adaptive resolution may have lowered.
  Rgb at(Vec2 screen) const {
    const Vec2 p = screen * (static_cast<float>(width) / 1280.0f);
    int x = std::clamp(static_cast<int>(p.x), 0, width - 1), y = std::clamp(height - 1 - static_cast<int>(p.y), 0, height - 1);
    const unsigned char* c = &px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    return {c[0], c[1], c[2]};
  }
  int count(Vec2 lo, Vec2 hi, const std::function<bool(Rgb)>& pred) const {
    int n = 0;
    for (float y = lo.y; y < hi.y; y += 1)
      for (float x = lo.x; x < hi.x; x += 1) n += pred(at(Vec2(x, y)));
    return n;
  }
};

bool yellow(Rgb p) { return p.r > 190 && p.g > 150 && p.b < 110; }

class RaceScreenshot : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char* lib : {"libEGL.so.1", "libEGL_mesa.so.0", "libGLdispatch.so.0", "libglapi.so.0", "libgbm.so.1",
                            "libLLVM-15.so.1", "libdrm.so.2"})
      dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    for (const char* dir : {"/usr/lib/x86_64-linux-gnu/dri/", "/usr/lib/aarch64-linux-gnu/dri/", "/usr/lib/dri/"})
      dlopen((std::string(dir) + "swrast_dri.so").c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  void SetUp() override {
    registerGameScenes(registry);
    store.setInt(saved::FirstRaceTips, 1);  // a returning player: the view is not covered
    world.setStore(&store);
    world.setSceneRegistry(&registry);
    physics = PhysicsWorld::create(world);
  }
  void TearDown() override {
    world.clear();
    physics.reset();
  }

  // Draws the race up to `frame`, calling `at(n)` before frame n, and reads the PNG back. The
  // picture stays in the test's temporary folder under `name` to be looked at.
  void capture(const std::string& name, long frame, const std::function<void(long)>& at = {}) {
    path = ::testing::TempDir() + "kart_" + name + ".png";
    std::remove(path.c_str());
    world.loadScene(kRaceScene);
    world.flushSceneLoad();
    WindowOptions o;
    o.screenshotPath = path;
    o.screenshotFrame = frame;
    WindowFailure failure = WindowFailure::None;
    registerGameArt();
    auto window = WindowPresentation::open(world, o, &failure);
    if (!window) {
      if (failure == WindowFailure::NoVideo || failure == WindowFailure::NoContext) GTEST_SKIP() << "no off-screen GL here";
      FAIL() << "the window did not open";
    }
    for (long n = 1; n <= frame + 2 && !world.quitRequested(); ++n) {
      if (at) at(n);
      world.runFrame(1.0 / 60);
    }
    ASSERT_TRUE(window->screenshotWritten());
    window.reset();
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 4);
    ASSERT_NE(data, nullptr);
    picture.px.assign(data, data + static_cast<std::size_t>(picture.width * picture.height * 4));
    stbi_image_free(data);
    ASSERT_GE(picture.width, 960);
    ASSERT_EQ(picture.width * 720, picture.height * 1280) << "the screen's shape";
  }
  std::pair<Vec2, Vec2> rectOf(const std::string& name) {
    UiLayout layout;
    layout.build(world, Vec2(1280, 720));
    int i = layout.indexOf(world.find(name));
    EXPECT_GE(i, 0) << name;
    auto c = UiLayout::corners(layout.nodes()[static_cast<std::size_t>(std::max(i, 0))]);
    return {c[0], c[2]};
  }
  void showResults(long n, long when) {
    if (n != when) return;
    SceneObject* k = world.find("Kart");
    k->getComponent<KartController>()->MaxSpeed = 87;
    world.find("Ads")->setActive(false);  // no offer: straight to the results
    for (std::size_t i = 0; i < world.rootCount(); ++i)
      world.root(i).forEachInTree([](SceneObject& o) {
        if (o.name() == "PanelResults") o.setActive(true);
      });
  }

  MemoryStore store;
  SceneRegistry registry;
  World world;
  std::unique_ptr<PhysicsWorld> physics;
  std::string path;
  Picture picture;
};

TEST_F(RaceScreenshot, TheCountdownShowsThreeOnTheFirstFrame) {
  capture("countdown", 1);
  auto [lo, hi] = rectOf("GO");
  const int ink = picture.count(lo, hi, yellow);
  EXPECT_GT(ink, 1500) << "a big yellow 3 " << picture.at((lo + hi) * 0.5f);
  // The 3 is open on its left: the left third of its box is mostly free of ink.
  const Vec2 mid = (lo + hi) * 0.5f;
  EXPECT_LT(picture.count(Vec2(mid.x - 60, mid.y - 10), Vec2(mid.x - 35, mid.y + 10), yellow), 80);
  // The backdrop dims the race behind it, and the HUD is still there under it.
  auto [blo, bhi] = rectOf("RaceClock");
  EXPECT_GT(picture.count(blo, bhi, [](Rgb p) { return p.r > 120 && p.g > 120 && p.b > 120; }), 50) << "the clock";
}

struct ResultsCase {
  const char* name;
  bool german;
};

class ResultsScreenshot : public RaceScreenshot, public ::testing::WithParamInterface<ResultsCase> {};

TEST_P(ResultsScreenshot, TheResultsPanelIsFilledInTheSavedLanguage) {
  if (GetParam().german) {
    const char* de[] = {"Ergebnisse der Fahrt", "Zeit", "Münzen", "Tempo", "km/h", "Runden"};
    store.setString(saved::textKey(0), "Spielen");
    for (int n = 18; n <= 23; ++n) store.setString(saved::textKey(n), de[n - 18]);
  }
  capture(GetParam().name, 12, [this](long n) { showResults(n, 8); });
  auto [plo, phi] = rectOf("PanelResults");
  const Vec2 centre = (plo + phi) * 0.5f;
  EXPECT_NEAR(centre.x, 640, 2);
  const Rgb back = picture.at(Vec2(centre.x + 10, plo.y + 130));
  EXPECT_LT(back.r, 70) << back;
  EXPECT_GT(back.b, back.r) << "the panel's dark blue " << back;
  // White on the ribbon, which is red for a race that did not finish.
  auto white = [](Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; };
  auto [tlo, thi] = rectOf("Title");
  EXPECT_GT(picture.count(tlo, thi, white), 300) << "the title";
  const Rgb ribbon = picture.at(Vec2(centre.x - 288, (tlo.y + thi.y) * 0.5f));
  EXPECT_GT(ribbon.r, 2 * ribbon.b) << "the ribbon of an early end " << ribbon;
  auto [olo, ohi] = rectOf("Outcome");
  EXPECT_GT(picture.count(olo, ohi, [](Rgb p) { return p.r > 200 && p.g > 90 && p.b < 160; }), 200) << "the reason";
  // The German title is much longer: its ink reaches where "RESULTS" leaves the row empty.
  const int outer = picture.count(Vec2(centre.x + 160, tlo.y), Vec2(centre.x + 250, thi.y), white);
  if (GetParam().german) EXPECT_GT(outer, 40);
  else EXPECT_EQ(outer, 0);
  for (int row = 0; row < 4; ++row) {
    auto [lo, hi] = rectOf("Value" + std::to_string(row));
    EXPECT_GT(picture.count(lo, hi, [](Rgb p) { return p.g > 180 && p.r > 130; }), 40) << "value " << row;
    auto [llo, lhi] = rectOf("Label" + std::to_string(row));
    EXPECT_GT(picture.count(llo, lhi, [](Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; }), 40) << "label " << row;
  }
  auto [hlo, hhi] = rectOf("Replay");
  EXPECT_GT(picture.count(hlo, hhi, [](Rgb p) { return p.b > 180 && p.r < 120; }), 2000) << "the replay button";
}

INSTANTIATE_TEST_SUITE_P(Languages, ResultsScreenshot, ::testing::Values(ResultsCase{"results_en", false}, ResultsCase{"results_de", true}),
                         [](const auto& info) { return std::string(info.param.german ? "German" : "English"); });

TEST_F(RaceScreenshot, TheReviveOfferShowsItsWatchButtonInsideTheRing) {
  capture("revive_offer", 60, [this](long n) {
    if (n == 20) world.find("Kart")->getComponent<KartController>()->Win();
  });
  auto [lo, hi] = rectOf("Watch");
  const Vec2 c = (lo + hi) * 0.5f;
  EXPECT_NEAR(c.x, 640, 3);
  const Rgb button = picture.at(c + Vec2(-40, 0));
  EXPECT_GT(button.g, button.r + 60) << "the green watch button " << button;
  EXPECT_GT(picture.at(c + Vec2(4, 0)).r, 200) << "the white play mark";
  // The ring has drained for about 40 frames of its 4 s: most of it is still there.
  EXPECT_GT(picture.count(lo - Vec2(20), hi + Vec2(20), yellow), 2000);
  EXPECT_TRUE(yellow(picture.at(c + Vec2(0, 75)))) << "the ring above the button " << picture.at(c + Vec2(0, 75));
  auto [tlo, thi] = rectOf("PanelVideo");
  EXPECT_GT(thi.x - tlo.x, 480) << "grown in";
}

}  // namespace
}  // namespace kart
