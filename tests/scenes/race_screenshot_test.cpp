// A shell exploding in front of the race camera, drawn by the real GL renderer on SDL's
// off-screen driver and checked pixel by pixel where the explosion projects.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "level/shell.h"
#include "gl_library_pin.h"
#include "screenshot_shot.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/window/window_presentation.h"
#include "platform/render/render_components.h"
#include "platform/store/memory_store.h"
#include "scenes/race_hazards.h"
#include "scenes/scene_catalog.h"

namespace kart {
namespace {

// Fire and smoke-lit orange: red high, green between a third and three quarters of it, little
// blue. The kart's red has far less green, the coins' gold more.
bool fire(Rgb c) { return c.r > 190 && c.g > c.r * 0.35 && c.g < c.r * 0.75 && c.b < 90; }

TEST(RaceScreenshot, AShellExplosionShowsWhereItWentOff) {
  kart::testing::pinGlLibraries();
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("ALSOFT_DRIVERS", "null", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::string path = ::testing::TempDir() + "kart_explosion_" + std::to_string(getpid()) + ".png";
  std::remove(path.c_str());

  MemoryStore store;
  SceneRegistry registry;
  registerGameScenes(registry);
  World world;
  world.setStore(&store);
  world.setSceneRegistry(&registry);
  auto physics = PhysicsWorld::create(world);
  world.loadScene("race");
  world.flushSceneLoad();
  // After the start countdown, its dimmed background and the confetti at GO!; the fuse is 12 frames, 6 more for the
  // fire to swell.
  constexpr long kFireFrame = 420, kShotFrame = 438;
  WindowOptions o;
  o.screenshotPath = path;
  o.screenshotFrame = kShotFrame;
  WindowFailure failure = WindowFailure::None;
  auto window = WindowPresentation::open(world, o, &failure);
  if (!window && (failure == WindowFailure::NoVideo || failure == WindowFailure::NoContext))
    GTEST_SKIP() << "SDL's off-screen video driver cannot create a GL context on this machine";
  ASSERT_TRUE(window);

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
  ASSERT_TRUE(window->screenshotWritten());
  // Where the blast projects: the camera looks along its +z with a vertical field of view.
  const Camera& cam = *camObject.getComponent<Camera>();
  const float t = std::tan(glm::radians(cam.fieldOfView) * 0.5f);
  window.reset();

  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  if (!std::getenv("KART_KEEP_SCREENSHOT")) std::remove(path.c_str());
  // The picture is at the render size, which the adaptive resolution may have lowered.
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const Vec2 c((local.x / (local.z * t * fw / fh) + 1) * fw * 0.5f, (local.y / (local.z * t) + 1) * fh * 0.5f);
  auto at = [&](int x, int y) {  // origin bottom-left
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(h - 1 - y, 0, h - 1);
    const unsigned char* c = &data[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
    return Rgb{c[0], c[1], c[2]};
  };
  ASSERT_GT(c.x, 0);
  ASSERT_LT(c.x, fw);
  // Below the top of the race screen, whose orange gasoline bar is fire-coloured too.
  int near = 0, elsewhere = 0;
  for (int y = 0; y < h - 150; y += 2)
    for (int x = 0; x < w; x += 2) {
      const bool inside = std::abs(static_cast<float>(x) - c.x) < 160 && std::abs(static_cast<float>(y) - c.y) < 160;
      (fire(at(x, y)) ? (inside ? near : elsewhere) : n) += 1;
    }
  stbi_image_free(data);
  EXPECT_GT(near, 400) << "fire around (" << c.x << ", " << c.y << ") in " << w << "x" << h;
  EXPECT_LT(elsewhere, near / 4) << "and hardly anywhere else than around (" << c.x << ", " << c.y << ")";
  world.loadScene(kMenuScene);
  world.flushSceneLoad();
  world.clear();
}

// Once the race has measured the frame rate it draws the terrain coarser; the hills beside the
// road must not then be stretched over it.
TEST(RaceScreenshot, TheRoadStaysInSightOnceTheTerrainIsDrawnCoarser) {
  Shot shot = shoot("kart_race_road", nullptr, nullptr, 90, kRaceScene);
  if (shot.skipped) GTEST_SKIP() << "no off-screen GL context on this machine";
  ASSERT_GT(shot.width, 0);
  const auto grey = [](Rgb c) { return std::abs(c.r - c.g) < 25 && std::abs(c.g - c.b) < 25; };
  const auto grass = [](Rgb c) { return c.g > c.r + 30 && c.g > c.b + 30; };
  // Between the arrows and the pedals, above the dial: the road ahead of the kart on the start line.
  int road = 0, green = 0;
  const float w = static_cast<float>(shot.width), h = static_cast<float>(shot.height);
  for (float y = h * 0.45f; y < h * 0.55f; y += 2)
    for (float x = w * 0.3f; x < w * 0.7f; x += 2) {
      const Rgb c = shot.at(Vec2(x, y));
      road += grey(c);
      green += grass(c);
    }
  EXPECT_GT(road, 10 * std::max(green, 1)) << "road " << road << ", grass " << green;
}

}  // namespace
}  // namespace kart
