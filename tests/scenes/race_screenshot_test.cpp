// The race drawn by the real GL renderer on SDL's off-screen driver and checked pixel by pixel
// where things project: a shell exploding in front of the camera, the chequered start line.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include <algorithm>
#include <memory>

#include "art/game_art.h"
#include "level/shell.h"
#include "gl_library_pin.h"
#include "screenshot_shot.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/window/window_presentation.h"
#include "platform/render/camera_math.h"
#include "platform/render/render_components.h"
#include "platform/store/memory_store.h"
#include "scenes/race_hazards.h"
#include "scenes/race_track.h"
#include "scenes/scene_catalog.h"
#include "saved/saved_keys.h"

namespace kart {
namespace {

// Fire and smoke-lit orange: red high, green between a third and three quarters of it, little
// blue. The kart's red has far less green, the coins' gold more.
bool fire(Rgb c) { return c.r > 190 && c.g > c.r * 0.35 && c.g < c.r * 0.75 && c.b < 90; }

// The race scene in a world with a memory store and the physics, and an off-screen window that
// writes frame `shotFrame` to a PNG, read back by picture() once the frames have run.
class RaceScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    kart::testing::pinGlLibraries();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    path_ = ::testing::TempDir() + "kart_race_" + std::to_string(getpid()) + ".png";
    std::remove(path_.c_str());
    registerGameScenes(registry_);
    store_.setInt(saved::FirstRaceTips, 1);  // a returning player: the view is not covered
    world.setStore(&store_);
    world.setSceneRegistry(&registry_);
    physics_ = PhysicsWorld::create(world);
    world.loadScene("race");
    world.flushSceneLoad();
  }
  void TearDown() override {
    if (data_) stbi_image_free(data_);
    world.loadScene(kMenuScene);
    world.flushSceneLoad();
    world.clear();
  }
  // False when this machine has no off-screen GL context (the test is then skipped).
  bool open(long shotFrame) {
    WindowOptions o;
    o.screenshotPath = path_;
    o.screenshotFrame = shotFrame;
    WindowFailure failure = WindowFailure::None;
    registerGameArt();
    window_ = WindowPresentation::open(world, o, &failure);
    if (!window_ && (failure == WindowFailure::NoVideo || failure == WindowFailure::NoContext)) return false;
    EXPECT_TRUE(window_);
    return window_ != nullptr;
  }
  // Closes the window and loads the picture; it is at the render size, which the adaptive
  // resolution may have lowered.
  void picture() {
    ASSERT_TRUE(window_->screenshotWritten());
    window_.reset();
    int n = 0;
    data_ = stbi_load(path_.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data_, nullptr);
    if (!std::getenv("KART_KEEP_SCREENSHOT")) std::remove(path_.c_str());
  }
  Rgb at(int x, int y) const {  // origin bottom-left
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(h - 1 - y, 0, h - 1);
    const unsigned char* c = &data_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
    return Rgb{c[0], c[1], c[2]};
  }

  World world;
  int w = 0, h = 0;

 private:
  std::string path_;
  MemoryStore store_;
  SceneRegistry registry_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<WindowPresentation> window_;
  unsigned char* data_ = nullptr;
};

TEST_F(RaceScreenshot, AShellExplosionShowsWhereItWentOff) {
  // After the start countdown, its dimmed background and the confetti at GO!; the fuse is 12 frames, 6 more for the
  // fire to swell.
  constexpr long kFireFrame = 420, kShotFrame = 438;
  if (!open(kShotFrame)) GTEST_SKIP() << "SDL's off-screen video driver cannot create a GL context on this machine";

  // The kart waits at the start; the shell comes in from ahead and to the side, as from a tank.
  SceneObject* kart = world.find("Kart");
  Ref<SceneObject> shell;
  Vec3 blast{0.0f}, local{0.0f};
  const SceneObject& camObject = *world.find("Camera");
  for (long f = 1; f <= kShotFrame + 2 && !world.quitRequested(); ++f) {
    if (f == kFireFrame) {
      const Vec3 from = kart->transform().position() + kart->transform().forward() * 7.0f + Vec3(4, 2, 0);
      shell = &world.instantiate(race_scene::shell(200), from, identityRotation());
    }
    if (SceneObject* s = shell.get(); s && !s->getComponent<Shell>()->exploded()) blast = s->transform().position();
    world.runFrame(1.0 / 60);
    // Where the blast is seen from, in the camera's frame, as the screenshot was drawn.
    if (f == kShotFrame) local = camObject.transform().inverseTransformPoint(blast);
  }
  ASSERT_TRUE(shell && shell->getComponent<Shell>()->exploded());
  // Where the blast projects: the camera looks along its +z with a vertical field of view.
  const Camera& cam = *camObject.getComponent<Camera>();
  const float t = std::tan(glm::radians(cam.fieldOfView) * 0.5f);
  picture();
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const Vec2 c((local.x / (local.z * t * fw / fh) + 1) * fw * 0.5f, (local.y / (local.z * t) + 1) * fh * 0.5f);
  ASSERT_GT(c.x, 0);
  ASSERT_LT(c.x, fw);
  // Below the top of the race screen, whose orange gasoline bar is fire-coloured too.
  int near = 0, elsewhere = 0, n = 0;
  for (int y = 0; y < h - 150; y += 2)
    for (int x = 0; x < w; x += 2) {
      const bool inside = std::abs(static_cast<float>(x) - c.x) < 160 && std::abs(static_cast<float>(y) - c.y) < 160;
      (fire(at(x, y)) ? (inside ? near : elsewhere) : n) += 1;
    }
  EXPECT_GT(near, 400) << "fire around (" << c.x << ", " << c.y << ") in " << w << "x" << h;
  EXPECT_LT(elsewhere, near / 4) << "and hardly anywhere else than around (" << c.x << ", " << c.y << ")";
}

// From the kart waiting behind it after the countdown: the start line across the road shows dark
// and light squares in turn, where plain asphalt lies just beyond it.
TEST_F(RaceScreenshot, TheStartLineIsChequeredAcrossTheRoad) {
  constexpr long kShotFrame = 300;
  if (!open(kShotFrame)) GTEST_SKIP() << "SDL's off-screen video driver cannot create a GL context on this machine";
  CameraView view;
  for (long f = 1; f <= kShotFrame + 2 && !world.quitRequested(); ++f) {
    world.runFrame(1.0 / 60);
    if (f == kShotFrame) view = cameraView(*world.find("Camera")->getComponent<Camera>(), 16.0f / 9.0f);
  }
  picture();
  const race_track::Pose line = race_track::centreLine().at(0.0f);
  auto across = [&](float ahead, int& darkRuns, int& light) {
    darkRuns = light = 0;
    bool wasDark = false;
    const float half = race_track::layout().roadWidth * 0.5f - 1;
    for (float side = -half; side <= half; side += 0.05f) {
      const ScreenPoint p = worldToScreen(view, line.position + line.right * side + line.forward * ahead, Vec2(w, h));
      if (!p.inFront) continue;
      const Rgb c = at(static_cast<int>(p.pixel.x), static_cast<int>(p.pixel.y));
      const bool isDark = std::max({c.r, c.g, c.b}) < 45;
      darkRuns += isDark && !wasDark;
      light += std::min({c.r, c.g, c.b}) > 170;
      wasDark = isDark;
    }
  };
  int darkRuns = 0, light = 0;
  across(0.4f, darkRuns, light);  // along the middle of the line's first row
  EXPECT_GE(darkRuns, 6) << "dark squares, each a run of its own";
  EXPECT_GT(light, 50) << "and light ones between them";
  across(3.0f, darkRuns, light);
  EXPECT_EQ(light, 0) << "no white on the asphalt beyond the line";
}

// Once the race has measured the frame rate it draws the terrain coarser; the hills beside the
// road must not then be stretched over it.
TEST_F(RaceScreenshot, TheRoadStaysInSightOnceTheTerrainIsDrawnCoarser) {
  constexpr long kShotFrame = 90;
  if (!open(kShotFrame)) GTEST_SKIP() << "SDL's off-screen video driver cannot create a GL context on this machine";
  for (long f = 1; f <= kShotFrame + 2 && !world.quitRequested(); ++f) world.runFrame(1.0 / 60);
  picture();
  const auto grey = [](Rgb c) { return std::abs(c.r - c.g) < 25 && std::abs(c.g - c.b) < 25; };
  const auto grass = [](Rgb c) { return c.g > c.r + 30 && c.g > c.b + 30; };
  // Between the arrows and the pedals, above the dial: the road ahead of the kart on the start line.
  int road = 0, green = 0;
  for (int y = h * 45 / 100; y < h * 55 / 100; y += 2)
    for (int x = w * 30 / 100; x < w * 70 / 100; x += 2) {
      road += grey(at(x, y));
      green += grass(at(x, y));
    }
  EXPECT_GT(road, 10 * std::max(green, 1)) << "road " << road << ", grass " << green;
}

// A first race: the tips card over the view, its gold title and green "Got it" where the layout
// puts them, the race's HUD still around it.
TEST(FirstRaceScreenshot, TheTipsCardShowsItsTitleTipsAndButton) {
  Shot s = shoot("first_race_tips", [](Store& st) { st.deleteKey(saved::FirstRaceTips); }, {}, 40, kRaceScene);
  SHOOT_OR_SKIP(s);
  auto count = [&](Vec2 c, Vec2 half, auto&& is) {
    int n = 0;
    for (float y = -half.y; y <= half.y; y += 2)
      for (float x = -half.x; x <= half.x; x += 2) n += is(s.at(c + Vec2(x, y)));
    return n;
  };
  auto gold = [](Rgb p) { return p.r > 200 && p.g > 150 && p.b < 120; };
  auto green = [](Rgb p) { return p.g > 140 && p.r < 120 && p.b < 120; };
  auto white = [](Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; };
  EXPECT_GT(count(s.centre("TipsTitle"), {150, 18}, gold), 60) << "the title";
  EXPECT_GT(count(s.centre("GotIt"), {100, 24}, green), 600) << "Got it";
  for (int n = 0; n < 4; ++n) EXPECT_GT(count(s.centre("Tip" + std::to_string(n)), {250, 24}, white), 80) << "tip " << n;
}

}  // namespace
}  // namespace kart
