// The race screen drawn by the real GL renderer (SDL's off-screen driver) at three window shapes,
// with a white wall staged across the top of the view, where the barriers' paint and the sky sit
// behind the texts: the texts keep a dark rim there, the two pedals differ in colour, the kart's
// shadow darkens the road under its tail, and a checkpoint marker placed right behind the clock is
// not drawn over it.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "art/game_art.h"
#include "gl_library_pin.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera_math.h"
#include "platform/render/primitives.h"
#include "platform/render/render_components.h"
#include "platform/store/memory_store.h"
#include "platform/ui/ui_layout.h"
#include "platform/window/window_presentation.h"
#include "scenes/race_course.h"
#include "scenes/scene_catalog.h"
#include "saved/saved_keys.h"

namespace kart {
namespace {

using kart::testing::pinGlLibraries;

struct Rgb {
  int r, g, b;
};
std::ostream& operator<<(std::ostream& o, Rgb c) { return o << "(" << c.r << "," << c.g << "," << c.b << ")"; }

struct Box {
  Vec2 min{1e9f}, max{-1e9f};
};

struct Shot {
  int width = 0, height = 0;
  std::vector<unsigned char> px;
  Rgb at(int x, int y) const {  // origin bottom-left, as the engine counts
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(height - 1 - y, 0, height - 1);
    const unsigned char* c = &px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    return {c[0], c[1], c[2]};
  }
  template <class Pred>
  int count(const Box& b, Pred pred) const {
    int n = 0;
    for (int y = static_cast<int>(b.min.y); y < static_cast<int>(b.max.y); ++y)
      for (int x = static_cast<int>(b.min.x); x < static_cast<int>(b.max.x); ++x) n += pred(at(x, y));
    return n;
  }
  Rgb mean(const Box& b) const {
    long r = 0, g = 0, bl = 0, n = 0;
    count(b, [&](Rgb c) {
      r += c.r, g += c.g, bl += c.b, ++n;
      return true;
    });
    n = std::max(n, 1L);
    return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(bl / n)};
  }
};

// Loose enough for the countdown's dimming of the view at the start of the race (white shows as 166).
bool markerColour(Rgb c) { return c.r > 110 && c.r > 2 * c.g && c.r > 2 * c.b; }
bool dark(Rgb c) { return std::max({c.r, c.g, c.b}) < 90; }

class RaceHudScreenshot : public ::testing::TestWithParam<Vec2> {
 protected:
  void SetUp() override {
    pinGlLibraries();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    size_ = drawn_ = GetParam();
    path_ = ::testing::TempDir() + "kart_hud_" + std::to_string(getpid()) + ".png";
    registerGameScenes(registry_);
    store_.setInt(saved::FirstRaceTips, 1);  // a returning player: the view is not covered
    world_.setStore(&store_);
    world_.setSceneRegistry(&registry_);
    physics_ = PhysicsWorld::create(world_);
    ASSERT_TRUE(world_.loadScene("race"));
    world_.flushSceneLoad();

    WindowOptions o;
    o.width = static_cast<int>(size_.x);
    o.height = static_cast<int>(size_.y);
    o.screenshotPath = path_;
    o.screenshotFrame = 6;
    WindowFailure failure = WindowFailure::None;
    registerGameArt();
    auto window = WindowPresentation::open(world_, o, &failure);
    if (!window) {
      skip_ = failure == WindowFailure::NoVideo || failure == WindowFailure::NoContext;
      if (skip_) GTEST_SKIP() << "SDL's off-screen video driver cannot create a GL context on this machine";
      FAIL() << "no window";
    }
    world_.runFrame(1.0 / 60);
    stage();
    for (int i = 0; i < 20 && !world_.quitRequested(); ++i) {
      world_.runFrame(1.0 / 60);
      if (i == 4) view_ = cameraView(*world_.find("Camera")->getComponent<Camera>(), size_.x / size_.y);  // as frame 6 was drawn
    }
    ASSERT_TRUE(window->screenshotWritten());
    window.reset();
    int n = 0;
    unsigned char* data = stbi_load(path_.c_str(), &shot_.width, &shot_.height, &n, 4);
    ASSERT_NE(data, nullptr);
    shot_.px.assign(data, data + static_cast<std::size_t>(shot_.width * shot_.height * 4));
    stbi_image_free(data);
    std::remove(path_.c_str());
    // The race may draw below the window's size (its adaptive resolution), never in another shape.
    ASSERT_NEAR(static_cast<float>(shot_.width) / static_cast<float>(shot_.height), size_.x / size_.y, 0.01f);
    drawn_ = Vec2(static_cast<float>(shot_.width), static_cast<float>(shot_.height));
  }
  void TearDown() override {
    world_.loadScene(kMenuScene);
    world_.flushSceneLoad();
    physics_.reset();
  }

  // Riding with the camera: a white wall over the upper part of the view, and a checkpoint
  // marker between it and the camera, on the line of sight through the clock's middle.
  void stage() {
    SceneObject* camObject = nullptr;
    for (std::size_t i = 0; i < world_.rootCount(); ++i)
      if (world_.root(i).getComponent<Camera>()) camObject = &world_.root(i);
    ASSERT_NE(camObject, nullptr);
    const Camera& cam = *camObject->getComponent<Camera>();
    float halfHeight = 8 * std::tan(glm::radians(cam.fieldOfView) * 0.5f);
    SceneObject& wall = camObject->createChild("StagedWall");
    wall.transform().setLocalPosition({0, halfHeight * 0.6f, 8});
    auto& mr = wall.addComponent<MeshRenderer>();
    mr.mesh = primitives::box(Vec3(halfHeight * 8, halfHeight * 0.9f, 0.05f));
    mr.material.color = {1, 1, 1, 1};
    mr.material.setColor("_EmissionColor", {1, 1, 1, 1});

    Box clock = boxOf("RaceClock");
    Vec2 through((clock.min.x + clock.max.x) * 0.5f, (clock.min.y + clock.max.y) * 0.5f);
    CameraView view = cameraView(Vec3(0.0f), identityRotation(), cam.fieldOfView, cam.nearClip, cam.farClip, size_.x / size_.y);
    Ray ray = screenToRay(view, through, size_);
    SceneObject& marker = camObject->createChild("StagedMarker");
    race_scene::checkpointMarker()(marker);
    marker.transform().setLocalPosition(ray.origin + ray.direction * (6.0f / ray.direction.z));
    marker.getComponent<SpriteRenderer>()->size = {0.5f, 0.5f};
  }

  // On the picture as drawn (before the screenshot: at the window's size, the same shape).
  Box boxOf(const std::string& name) {
    UiLayout layout;
    layout.build(world_, drawn_);
    Box b;
    int i = layout.indexOf(world_.find(name));
    EXPECT_GE(i, 0) << name;
    if (i < 0) return b;
    for (Vec2 c : UiLayout::corners(layout.nodes()[static_cast<std::size_t>(i)])) {
      b.min = glm::min(b.min, c);
      b.max = glm::max(b.max, c);
    }
    return b;
  }

  Vec2 size_, drawn_;
  CameraView view_;
  std::string path_;
  MemoryStore store_;
  SceneRegistry registry_;
  World world_;
  std::unique_ptr<PhysicsWorld> physics_;
  Shot shot_;
  bool skip_ = false;
};

TEST_P(RaceHudScreenshot, TextsKeepADarkRimOverAWhiteWall) {
  for (const char* name : {"RaceClock", "Laps"}) {
    Box b = boxOf(name);
    int white = shot_.count(b, [](Rgb c) { return std::min({c.r, c.g, c.b}) > 150; });
    int rim = shot_.count(b, dark);
    int area = static_cast<int>((b.max.x - b.min.x) * (b.max.y - b.min.y));
    EXPECT_GT(white, area / 3) << name << ": the wall is behind it";
    EXPECT_GT(rim, area / 50) << name << ": white glyphs on the white wall need their dark rim";
  }
}

TEST_P(RaceHudScreenshot, TheBrakeIsRedAndTheAcceleratorGreen) {
  auto middle = [&](const char* pedal) {
    Box b = boxOf(pedal);
    Vec2 c = (b.min + b.max) * 0.5f, q = (b.max - b.min) * 0.15f;
    return shot_.mean({c - q, c + q});
  };
  Rgb brake = middle("pedal_1"), gas = middle("pedal_2");
  EXPECT_GT(brake.r, brake.g + 60) << brake;
  EXPECT_GT(gas.g, gas.r + 60) << gas;
}

TEST_P(RaceHudScreenshot, TheMarkerIsNotDrawnOverTheClockButBelowIt) {
  Box clock = boxOf("RaceClock");
  EXPECT_EQ(shot_.count(clock, markerColour), 0);
  Box below{{clock.min.x, clock.min.y - drawn_.y * 0.25f}, {clock.max.x, clock.min.y}};
  EXPECT_GT(shot_.count(below, markerColour), 20) << "the marker is still to be seen";
}

// The soft shadow under the kart: the road just behind the rear bumper is darker than the road
// a few metres to its side, where nothing is above it (the lighter side: the asphalt has darker
// patches of its own).
TEST_P(RaceHudScreenshot, TheKartCastsAShadowOnTheRoad) {
  const SceneObject* shadow = world_.find("KartShadow");
  ASSERT_NE(shadow, nullptr);
  const Transform& t = shadow->transform();
  // The asphalt's grain is averaged out over a few pixels round the point.
  auto brightness = [&](float right, float back) {
    const ScreenPoint s = worldToScreen(view_, t.position() + t.right() * right - t.forward() * back, drawn_);
    EXPECT_TRUE(s.inFront);
    const Rgb c = shot_.mean({s.pixel - Vec2(3), s.pixel + Vec2(3)});
    return c.r + c.g + c.b;
  };
  const int under = brightness(0, 1.2f), beside = std::max(brightness(3.5f, 1.2f), brightness(-3.5f, 1.2f));
  EXPECT_LT(under * 5, beside * 4) << "under the kart's tail " << under << ", on open road " << beside;
}

INSTANTIATE_TEST_SUITE_P(WindowShapes, RaceHudScreenshot,
                         ::testing::Values(Vec2(1280, 720), Vec2(720, 1280), Vec2(2520, 1080)),
                         [](const auto& info) {
                           return std::to_string(static_cast<int>(info.param.x)) + "x" +
                                  std::to_string(static_cast<int>(info.param.y));
                         });

}  // namespace
}  // namespace kart
