// The demo scene drawn by the real GL renderer on SDL's off-screen driver (Mesa through EGL),
// written as a PNG and checked pixel by pixel at places computed from the scene.
#include <gtest/gtest.h>

#include <unistd.h>
#include <stb_image.h>

#include <cstdlib>
#include <string>

#include "art/game_art.h"
#include "demo_scene.h"
#include "gl_library_pin.h"
#include "platform/core/world.h"
#include "platform/render/camera_math.h"
#include "platform/gl/gl_renderer.h"
#include "platform/procedural/asset_registry.h"
#include "platform/render/primitives.h"
#include "platform/render/render_components.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_layout.h"
#include "platform/window/window_presentation.h"

using kart::testing::pinGlLibraries;

namespace kart {
namespace {

struct Rgb {
  int r, g, b;
};

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> px;
  // Reads and then removes the PNG at `path`; an unreadable file leaves the picture empty.
  static Picture takeFrom(const std::string& path) {
    Picture p;
    int n = 0;
    if (unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &n, 4)) {
      p.px.assign(data, data + static_cast<std::size_t>(p.width * p.height * 4));
      stbi_image_free(data);
    }
    std::remove(path.c_str());
    return p;
  }
  // (x, y) in screen pixels with the origin at the bottom-left, as the engine counts them.
  Rgb at(Vec2 p) const {
    int x = std::clamp(static_cast<int>(p.x), 0, width - 1), y = std::clamp(height - 1 - static_cast<int>(p.y), 0, height - 1);
    const unsigned char* c = &px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    return {c[0], c[1], c[2]};
  }
  template <class Pred>
  int count(Vec2 lo, Vec2 hi, Pred pred) const {
    int n = 0;
    for (float y = lo.y; y < hi.y; y += 1)
      for (float x = lo.x; x < hi.x; x += 1) n += pred(at(Vec2(x, y)));
    return n;
  }
};

std::ostream& operator<<(std::ostream& o, Rgb c) { return o << "(" << c.r << "," << c.g << "," << c.b << ")"; }

// A window on SDL's off-screen driver that writes frame `frame` of `world` as a PNG; `skip` where
// the driver cannot make a GL context on this machine.
struct ScreenshotWindow {
  std::string path;
  std::unique_ptr<WindowPresentation> window;
  bool skip = false;
};
ScreenshotWindow openScreenshotWindow(World& world, const std::string& tag, long frame) {
  pinGlLibraries();
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ScreenshotWindow w;
  w.path = ::testing::TempDir() + "kart_" + tag + "_" + std::to_string(getpid()) + ".png";
  WindowOptions o;
  o.screenshotPath = w.path;
  o.screenshotFrame = frame;
  WindowFailure failure = WindowFailure::None;
  registerGameArt();
  w.window = WindowPresentation::open(world, o, &failure);
  w.skip = !w.window && (failure == WindowFailure::NoVideo || failure == WindowFailure::NoContext);
  return w;
}
constexpr const char* kNoContext = "SDL's off-screen video driver cannot create a GL context on this machine";

// A world holding only the scene `recipe` builds.
void loadOnly(World& world, SceneRegistry& registry, SceneRecipe recipe) {
  registry.add(9, std::move(recipe));
  world.setSceneRegistry(&registry);
  world.loadScene(9);
  world.flushSceneLoad();
}

class Screenshot : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pinGlLibraries();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // CTest runs each case in its own process, several at once.
    path_ = ::testing::TempDir() + "kart_demo_screenshot_" + std::to_string(getpid()) + ".png";
    std::remove(path_.c_str());
    registerDemoScene(registry_);
    world_ = new World();
    world_->setSceneRegistry(&registry_);
    world_->loadScene(kDemoScene);
    world_->flushSceneLoad();
    WindowOptions o;
    o.screenshotPath = path_;
    o.screenshotFrame = 8;
    WindowFailure failure = WindowFailure::None;
    registerGameArt();
    auto window = WindowPresentation::open(*world_, o, &failure);
    if (!window) {
      skip_ = failure == WindowFailure::NoVideo || failure == WindowFailure::NoContext;
      return;
    }
    for (int i = 0; i < 100 && !world_->quitRequested(); ++i) world_->runFrame(1.0 / 60);
    written_ = window->screenshotWritten();
    window.reset();
    picture_ = Picture::takeFrom(path_);
  }
  static void TearDownTestSuite() {
    delete world_;
    world_ = nullptr;
  }
  void SetUp() override {
    if (skip_) GTEST_SKIP() << "SDL's off-screen video driver cannot create a GL context on this machine";
    ASSERT_TRUE(written_);
    ASSERT_EQ(picture_.width, 1280);
    ASSERT_EQ(picture_.height, 720);
  }
  // Screen bounds of a UI object.
  static std::pair<Vec2, Vec2> rectOf(const std::string& name) {
    UiLayout layout;
    layout.build(*world_, Vec2(1280, 720));
    int i = layout.indexOf(world_->find(name));
    EXPECT_GE(i, 0) << name;
    auto c = UiLayout::corners(layout.nodes()[static_cast<std::size_t>(std::max(i, 0))]);
    return {c[0], c[2]};
  }
  static Vec2 projected(const std::string& name) {
    const Camera* cam = world_->find("Main Camera")->getComponent<Camera>();
    return worldToScreen(cameraView(*cam, 1280.0f / 720.0f), world_->find(name)->transform().position(), Vec2(1280, 720)).pixel;
  }

  static inline std::string path_;
  static inline SceneRegistry registry_;
  static inline World* world_ = nullptr;
  static inline Picture picture_;
  static inline bool skip_ = false, written_ = false;
};

TEST_F(Screenshot, SkyAtTheTopAndFogTowardsTheHorizon) {
  // Open sky between the UI on the left and the language panel on the right.
  int skyish = picture_.count(Vec2(480, 700), Vec2(980, 712), [](Rgb c) { return c.b > 150 && c.b >= c.r + 15; });
  EXPECT_GT(skyish, 500 * 12 / 2) << picture_.at(Vec2(700, 705));
  // The ground turns towards the fog colour with distance.
  auto fogDistance = [](Rgb c) { return std::abs(c.r - 184) + std::abs(c.g - 209) + std::abs(c.b - 235); };
  Rgb near = picture_.at(Vec2(640, 150)), far = picture_.at(Vec2(640, 420));
  EXPECT_LT(fogDistance(far) + 60, fogDistance(near)) << "near " << near << " far " << far;
  EXPECT_GT(near.g, near.r + 40) << near;  // lit grass in front
}

TEST_F(Screenshot, TheLitTexturedHeroMeshIsRedAtItsProjectedCentre) {
  Vec2 c = projected(kDemoHero);
  EXPECT_NEAR(c.x, 640, 40);
  int red = picture_.count(c - Vec2(6), c + Vec2(6), [](Rgb p) { return p.r > 110 && p.r > 2 * p.g && p.r > 2 * p.b; });
  EXPECT_GT(red, 50) << picture_.at(c);
  // The face towards the sun is brighter than the one turned away (the right-hand one).
  Rgb lit = picture_.at(c + Vec2(-40, 0)), shaded = picture_.at(c + Vec2(75, 0));
  EXPECT_GT(lit.r, shaded.r + 60) << "lit " << lit << " shaded " << shaded;
}

TEST_F(Screenshot, AFreshGroundMarkDarkensTheGrassAndAFadedOneIsGone) {
  const Camera* cam = world_->find("Main Camera")->getComponent<Camera>();
  auto onScreen = [cam](Vec3 p) { return worldToScreen(cameraView(*cam, 1280.0f / 720.0f), p, Vec2(1280, 720)).pixel; };
  auto brightness = [](Rgb c) { return c.r + c.g + c.b; };
  Rgb fresh = picture_.at(onScreen({1.1f, 0, -3.5f})), beside = picture_.at(onScreen({1.8f, 0, -3.5f}));
  EXPECT_LT(brightness(fresh) + 120, brightness(beside)) << "mark " << fresh << " grass " << beside;
  Rgb faded = picture_.at(onScreen({-1.1f, 0, -3.5f})), grass = picture_.at(onScreen({-1.8f, 0, -3.5f}));
  EXPECT_LT(std::abs(brightness(faded) - brightness(grass)), 60) << "faded " << faded << " grass " << grass;
}

TEST_F(Screenshot, ConfettiBurstIsInTheAir) {
  Vec2 c = projected(kDemoConfetti);
  // The purple pieces are the only purple in the scene.
  int purple = picture_.count(c - Vec2(150), c + Vec2(150), [](Rgb p) { return p.r > 150 && p.b > 180 && p.g < 120; });
  EXPECT_GT(purple, 10);
}

TEST_F(Screenshot, FillsCutTheirImages) {
  auto [lo, hi] = rectOf(kDemoHalfFill);
  float midY = (lo.y + hi.y) / 2, w = hi.x - lo.x;
  Rgb left = picture_.at(Vec2(lo.x + w * 0.25f, midY)), right = picture_.at(Vec2(lo.x + w * 0.75f, midY));
  EXPECT_GT(std::min({left.r, left.g, left.b}), 230) << left;
  EXPECT_LT(std::max({right.r, right.g, right.b}), 60) << right;
  Rgb justLeft = picture_.at(Vec2(lo.x + w * 0.48f, midY)), justRight = picture_.at(Vec2(lo.x + w * 0.52f, midY));
  EXPECT_GT(justLeft.r, 200) << justLeft;
  EXPECT_LT(justRight.r, 60) << justRight;

  // Radial, 70 % clockwise from the bottom: the upper-left is filled, the lower-right is not.
  auto [rlo, rhi] = rectOf("Radial");
  Vec2 mid = (rlo + rhi) * 0.5f, q = (rhi - rlo) * 0.25f;
  auto yellow = [](Rgb p) { return p.r > 200 && p.g > 150 && p.b < 100; };
  EXPECT_TRUE(yellow(picture_.at(mid + Vec2(-q.x, q.y)))) << picture_.at(mid + Vec2(-q.x, q.y));
  EXPECT_TRUE(yellow(picture_.at(mid + Vec2(-q.x, -q.y))));
  EXPECT_FALSE(yellow(picture_.at(mid + Vec2(q.x, -q.y)))) << picture_.at(mid + Vec2(q.x, -q.y));
}

TEST_F(Screenshot, ASlicedPlateKeepsRoundCornersOfItsOwnSizeAndSharpEdges) {
  auto [lo, hi] = rectOf(kDemoPlate);
  const float r = kDemoPlateRadius;  // the canvas is at scale 1 here
  auto white = [](Rgb p) { return p.r > 235 && p.g > 235 && p.b > 235; };
  auto sky = [](Rgb p) { return p.b > p.r + 15; };
  const Vec2 mid = (lo + hi) * 0.5f;
  EXPECT_TRUE(white(picture_.at(mid))) << picture_.at(mid);
  // Along the top and bottom the plate is whole right past its corners, where the round picture
  // stretched whole (an ellipse) would already have curved away.
  for (Vec2 p : {Vec2(lo.x + r + 2, hi.y - 1.5f), Vec2(hi.x - r - 2, lo.y + 1.5f), Vec2(lo.x + 1.5f, mid.y)})
    EXPECT_TRUE(white(picture_.at(p))) << p.x << "," << p.y << " " << picture_.at(p);
  // Each corner is a quarter circle of the asked radius: inside it at 0.8 r from its centre,
  // outside at 1.2 r, on the diagonal.
  const Vec2 centres[4] = {lo + Vec2(r), Vec2(hi.x - r, lo.y + r), hi - Vec2(r), Vec2(lo.x + r, hi.y - r)};
  const Vec2 outwards[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int i = 0; i < 4; ++i) {
    const Vec2 d = outwards[i] * 0.7071f;
    EXPECT_TRUE(white(picture_.at(centres[i] + d * (0.8f * r)))) << "corner " << i;
    EXPECT_TRUE(sky(picture_.at(centres[i] + d * (1.2f * r)))) << "corner " << i << " " << picture_.at(centres[i] + d * (1.2f * r));
  }
  // The edge turns from sky to white within two pixels.
  EXPECT_TRUE(sky(picture_.at(Vec2(lo.x - 1, mid.y)))) << picture_.at(Vec2(lo.x - 1, mid.y));
  EXPECT_TRUE(sky(picture_.at(Vec2(mid.x, hi.y + 1)))) << picture_.at(Vec2(mid.x, hi.y + 1));
  EXPECT_TRUE(white(picture_.at(Vec2(mid.x, hi.y - 1.5f)))) << picture_.at(Vec2(mid.x, hi.y - 1.5f));
}

TEST_F(Screenshot, ButtonsShowLabelsAndTheLockedOneIsDimmed) {
  auto [lo, hi] = rectOf(kDemoButton);
  auto [llo, lhi] = rectOf("LockedButton");
  int labelInk = picture_.count(lo, hi, [](Rgb p) { return p.r > 220 && p.g > 220 && p.b > 220; });
  EXPECT_GT(labelInk, 60);
  // The locked button is drawn faded, its label with it: nothing there reaches full white.
  int lockedInk = picture_.count(llo, lhi, [](Rgb p) { return p.r > 220 && p.g > 220 && p.b > 220; });
  EXPECT_EQ(lockedInk, 0);
  // But it is there: greyish strokes over the green, which carries little blue.
  int lockedLabel = picture_.count(llo, lhi, [](Rgb p) { return p.b > 105 && p.g > 130; });
  EXPECT_GT(lockedLabel, 30);
  Rgb play = picture_.at(Vec2(lo.x + 12, (lo.y + hi.y) / 2));
  EXPECT_GT(play.g, play.r + 60) << play;
}

TEST_F(Screenshot, EveryLanguageLineHasInk) {
  for (std::size_t i = 0; i < demoPlayWords().size(); ++i) {
    auto [lo, hi] = rectOf("lang_" + std::to_string(i));
    int ink = picture_.count(lo, hi, [](Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; });
    int dark = picture_.count(lo, hi, [](Rgb p) { return p.r < 70 && p.g < 70 && p.b < 70; });
    EXPECT_GT(ink, 40) << demoPlayWords()[i];
    EXPECT_GT(dark, ink) << demoPlayWords()[i];  // glyphs, not a filled box
  }
}

// A lower render resolution (Device::setResolution) draws off-screen at that size, with the
// UI laid out for it, and scales the frame to the window; a size that would save under a fifth
// of the pixels is drawn at the window's own, where the scaled copy would cost more.
TEST(RenderResolution, FramesAreDrawnAtTheDeviceResolutionUnlessNearlyTheWindows) {
  const struct {
    int width, height;        // asked of the device
    int drawnW, drawnH;       // the frame read back
  } cases[] = {{640, 360, 640, 360}, {1216, 684, 1280, 720}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    SceneRegistry registry;
    registerDemoScene(registry);
    World world;
    world.setSceneRegistry(&registry);
    world.loadScene(kDemoScene);
    world.flushSceneLoad();
    ScreenshotWindow shot = openScreenshotWindow(world, "low_res", 3);
    if (shot.skip) GTEST_SKIP() << kNoContext;
    ASSERT_TRUE(shot.window);
    auto& window = shot.window;
    const std::string& path = shot.path;
    world.device().setResolution(c.width, c.height);
    for (int i = 0; i < 10 && !world.quitRequested(); ++i) world.runFrame(1.0 / 60);
    ASSERT_TRUE(window->screenshotWritten());
    EXPECT_EQ(world.device().screenWidth, 1280);
    EXPECT_EQ(world.device().renderWidth, c.width);
    window.reset();
    const Picture p = Picture::takeFrom(path);
    ASSERT_FALSE(p.px.empty());
    EXPECT_EQ(p.width, c.drawnW);
    EXPECT_EQ(p.height, c.drawnH);
    // The half-filled bar, 40 + 320 pixels in and 62 up at the window's size, in the picture's.
    const float k = static_cast<float>(c.drawnW) / 1280.0f;
    const Vec2 lit(120 * k, static_cast<float>(c.drawnH) - 62 * k), unlit(280 * k, static_cast<float>(c.drawnH) - 62 * k);
    EXPECT_GT(p.at(lit).r, 230) << p.at(lit);
    EXPECT_LT(p.at(unlit).r, 60) << p.at(unlit);
  }
}


// Frames in flight are held in our own memory only by rasterisers that run on the CPU.
TEST(RenderResolution, SoftwareRasterisersAreToldFromChipsByTheirRendererName) {
  const struct {
    const char* name;
    bool software;
  } cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, {"softpipe", true}, {"Google SwiftShader", true},
               {"Mali-G78", false}, {"Adreno (TM) 650", false}, {"AMD Radeon RX 6600 (radeonsi, navi23)", false},
               {nullptr, false}};
  for (const auto& c : cases) EXPECT_EQ(GlRenderer::isSoftwareRasteriser(c.name), c.software) << (c.name ? c.name : "null");
}

// Pictures are made on first use, in the middle of the UI's batching: the batch queued before
// a new picture must still be drawn with its own texture, from the very first frame.
TEST(FirstFrame, APictureMadeMidFrameLeavesTheQueuedBatchItsOwnTexture) {
  SceneRegistry registry;
  SceneRecipe recipe;
  recipe.name = "two pictures";
  recipe.stages.push_back([](SceneBuild& b) {
    SceneObject& canvas = b.root("Canvas");
    canvas.addComponent<Canvas>();
    // A plain square first, then a picture with transparent corners that nothing used before.
    ui::imageRect(canvas, {.name = "Plain", .position = {-200, 0}, .size = {200, 200}}, {.color = {1, 0, 0, 1}});
    ui::imageRect(canvas, {.name = "Arrow", .position = {200, 0}, .size = {200, 200}}, {.sprite = "arrow_left"});
  });
  World world;
  loadOnly(world, registry, std::move(recipe));
  ScreenshotWindow shot = openScreenshotWindow(world, "first_frame", 1);
  if (shot.skip) GTEST_SKIP() << kNoContext;
  ASSERT_TRUE(shot.window);
  auto& window = shot.window;
  const std::string& path = shot.path;
  for (int i = 0; i < 3 && !world.quitRequested(); ++i) world.runFrame(1.0 / 60);
  ASSERT_TRUE(window->screenshotWritten());
  window.reset();
  const Picture p = Picture::takeFrom(path);
  ASSERT_FALSE(p.px.empty());
  // The plain square is red right into its corners (340..540 x 260..460 in a 1280x720 frame).
  for (Vec2 at : {Vec2(350, 270), Vec2(530, 270), Vec2(350, 450), Vec2(530, 450), Vec2(440, 360)}) {
    Rgb c = p.at(at);
    EXPECT_TRUE(c.r > 200 && c.g < 60 && c.b < 60) << at.x << "," << at.y << " " << c;
  }
}

// A capture is the world alone as its camera sees it, the right way up, and UI images of its name
// show it from then on. The screen is covered by such an image, so a capture that drew the UI
// would show the grey stand-in.
TEST(Capture, AnImageShowsTheWorldAsTheCapturingCameraSawIt) {
  AssetRegistry::shared().addSprite("test_shot", [] {
    Image grey(4, 4);
    for (std::size_t i = 0; i < grey.rgba.size(); ++i) grey.rgba[i] = i % 4 == 3 ? 255 : 128;
    return grey;
  });
  SceneRegistry registry;
  SceneRecipe recipe;
  recipe.name = "capture";
  recipe.stages.push_back([](SceneBuild& b) {
    // The camera that draws the frame sees only green.
    b.root("Main Camera").addComponent<Camera>().background = {0, 1, 0, 1};
    // The capturing one, disabled, sees a red box above the middle of a blue view.
    SceneObject& eye = b.root("Eye");
    eye.transform().lookAt(Vec3(0, 0, 1));
    auto& cam = eye.addComponent<Camera>();
    cam.background = {0, 0, 1, 1};
    cam.setEnabled(false);
    SceneObject& box = b.root("Box");
    box.transform().setPosition(Vec3(0, 1.5f, 6));
    auto& r = box.addComponent<MeshRenderer>();
    r.mesh = primitives::box(Vec3(1.5f));
    r.material.color = {0, 0, 0, 1};
    r.material.setColor("_EmissionColor", Color{1, 0, 0, 1});
    SceneObject& canvas = b.root("Canvas");
    canvas.addComponent<Canvas>();
    ui::image(ui::fill(canvas, "Shot"), {.sprite = "test_shot"});
  });
  World world;
  loadOnly(world, registry, std::move(recipe));
  ScreenshotWindow shot = openScreenshotWindow(world, "capture", 4);
  if (shot.skip) GTEST_SKIP() << kNoContext;
  ASSERT_TRUE(shot.window);
  auto& window = shot.window;
  const std::string& path = shot.path;
  Renderer* renderer = world.service<Renderer>();
  ASSERT_EQ(renderer, &window->renderer()) << "scenes reach the renderer as a service";
  const Camera& eye = *world.find("Eye")->getComponent<Camera>();
  EXPECT_FALSE(renderer->capture(world, eye, "test_shot", 16.0f / 9)) << "nothing to size it by before a frame";
  world.runFrame(1.0 / 60);
  world.runFrame(1.0 / 60);
  EXPECT_FALSE(renderer->captured("test_shot"));
  ASSERT_TRUE(renderer->capture(world, eye, "test_shot", 16.0f / 9));
  EXPECT_TRUE(renderer->captured("test_shot"));
  for (int i = 0; i < 3 && !world.quitRequested(); ++i) world.runFrame(1.0 / 60);
  ASSERT_TRUE(window->screenshotWritten());
  window.reset();
  EXPECT_EQ(world.service<Renderer>(), nullptr) << "the service goes with the window";
  const Picture p = Picture::takeFrom(path);
  ASSERT_EQ(p.width, 1280);
  // The box's centre is 14 degrees above the view's middle: some 156 pixels up at 60 degrees.
  const Rgb box = p.at(Vec2(640, 516)), below = p.at(Vec2(640, 150)), corner = p.at(Vec2(20, 700));
  EXPECT_TRUE(box.r > 200 && box.g < 60 && box.b < 60) << box;
  EXPECT_TRUE(below.b > 200 && below.r < 60 && below.g < 60) << below;
  EXPECT_TRUE(corner.b > 200 && corner.g < 60) << corner;
}

}  // namespace
}  // namespace kart
