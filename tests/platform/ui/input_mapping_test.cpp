// Keys and gamepads pressing the on-screen driving controls, and tilt.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/world.h"
#include "platform/ui/drive_controls.h"
#include "platform/ui/system_language.h"
#include "platform/ui/tilt_emulator.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_router.h"

namespace kart {
namespace {

// Drives the on-screen controls the way a keyboard or gamepad would and checks which scene objects
// feel it. Key and pad state goes into DriveControls, which finds the named objects in the world
// and presses them through the UiRouter; a Recorder on each object then appends "name down" or
// "name up" to one log shared by the fixture. The tests compare that log, so they pin the order of
// events as well as their number. The tilt and language tests need no scene and check plain
// conversions from a table of cases.
class Recorder : public Component {
 public:
  explicit Recorder(std::vector<std::string>& log) : log_(&log) {}
  void onPointerDown(const PointerEvent&) override { log_->push_back(name() + " down"); }
  void onPointerUp(const PointerEvent&) override { log_->push_back(name() + " up"); }

 private:
  std::vector<std::string>* log_;
};

// The game hands the mapper a table like this one.
DriveControlTable table() {
  DriveControlTable t;
  // Position in this list ties an object to a control. The logs expected below show the pairs:
  // forward presses pedal_2, reverse pedal_1, right arrow_bg3 and left arrow_bg4, so reordering
  // the names swaps the controls.
  t.objects = {"pedal_2", "pedal_1", "arrow_bg3", "arrow_bg4"};
  // Two keys lead to each control, which lets a test hold one pedal with two keys at once.
  t.keys = {{Key::W, DriveControl::Forward}, {Key::Up, DriveControl::Forward}, {Key::S, DriveControl::Reverse},
            {Key::Down, DriveControl::Reverse}, {Key::D, DriveControl::Right}, {Key::Right, DriveControl::Right},
            {Key::A, DriveControl::Left}, {Key::Left, DriveControl::Left}};
  return t;
}

struct DriveFixture : ::testing::Test {
  World world;
  // Declaration order matters: the router is built on the world and the drive controls on both, so
  // each must come after what it refers to.
  UiRouter router{world};
  DriveControls drive{world, router};
  std::vector<std::string> log;
  SceneObject* canvas = nullptr;

  // Only the canvas is made here. The controls are left to each test, because one of them presses
  // a key before any control exists.
  void SetUp() override {
    auto root = std::make_unique<SceneObject>("Canvas");
    root->addComponent<Canvas>();
    canvas = &world.add(std::move(root));
    drive.setTable(table());
  }
  // The image gives a press something to hit and the Recorder is the behaviour that receives it.
  SceneObject& control(const std::string& name, Vec2 at) {
    SceneObject& o = canvas->createChild(name);
    o.addComponent<UiRect>().anchoredPosition = at;
    o.addComponent<UiImage>();
    o.addComponent<Recorder>(log);
    return o;
  }
  void addAllControls() {
    control("pedal_1", Vec2(300, -200));
    control("pedal_2", Vec2(450, -200));
    control("arrow_bg3", Vec2(-300, -200));
    control("arrow_bg4", Vec2(-450, -200));
  }
};

TEST(DriveMapping, PadStatesHoldControls) {
  // Sets bit n for the control whose enum value is n, the same form padControls returns. An empty
  // list would give 0, the idle mask.
  auto bits = [](std::initializer_list<DriveControl> cs) {
    unsigned m = 0;
    for (auto c : cs) m |= 1u << static_cast<unsigned>(c);
    return m;
  };
  struct Case {
    const char* what;
    PadState pad;
    unsigned expected;
  };
  PadState rt, lt, stickRight, stickLeftSmall, aAndLeft, dpad;
  // The analogue values stand well apart: a trigger at 0.5 or 0.8 counts as held and a stick at
  // 0.9 does, while -0.2 does not. The exact thresholds are not pinned here.
  rt.rightTrigger = 0.8f;
  lt.leftTrigger = 0.5f;
  stickRight.leftX = 0.9f;
  stickLeftSmall.leftX = -0.2f;  // inside the dead zone
  aAndLeft.a = true;
  aAndLeft.leftX = -1;
  dpad.dpadDown = dpad.dpadRight = true;
  const Case cases[] = {{"idle", PadState{}, 0},
                        {"right trigger", rt, bits({DriveControl::Forward})},
                        {"left trigger", lt, bits({DriveControl::Reverse})},
                        {"stick right", stickRight, bits({DriveControl::Right})},
                        {"dead zone", stickLeftSmall, 0},
                        {"A and stick left", aAndLeft, bits({DriveControl::Forward, DriveControl::Left})},
                        {"d-pad", dpad, bits({DriveControl::Reverse, DriveControl::Right})}};
  // The whole mask is compared, so a control held by mistake fails just as a missing one does.
  for (const Case& c : cases) EXPECT_EQ(padControls(c.pad), c.expected) << c.what;
}

TEST_F(DriveFixture, KeysPressAndReleaseControlsLikeFingers) {
  addAllControls();
  drive.keyDown(Key::W);
  drive.keyDown(Key::Up);  // a second key on the same pedal does not press it again
  drive.keyDown(Key::D);
  // Up still holds the pedal, so letting go of W must not log "pedal_2 up" yet; only the last key
  // to leave releases it.
  drive.keyUp(Key::W);
  EXPECT_EQ(log, (std::vector<std::string>{"pedal_2 down", "arrow_bg3 down"}));
  drive.keyUp(Key::Up);
  drive.keyUp(Key::D);
  drive.keyUp(Key::D);  // a stray release changes nothing
  EXPECT_EQ(log, (std::vector<std::string>{"pedal_2 down", "arrow_bg3 down", "pedal_2 up", "arrow_bg3 up"}));
  EXPECT_EQ(router.heldCount(), 0u);
}

TEST_F(DriveFixture, KeyboardAndPadShareControls) {
  addAllControls();
  drive.keyDown(Key::S);
  PadState pad;
  pad.b = true;  // reverse as well
  pad.leftX = -1;
  // Reverse is already held by S, so the pad adds only the left arrow to the log.
  drive.setPad(pad);
  drive.keyUp(Key::S);  // the pad still holds reverse
  // An idle pad state lets go of everything the pad held. Reverse has no holder left by now, so
  // both controls come up here.
  drive.setPad(PadState{});
  EXPECT_EQ(log, (std::vector<std::string>{"pedal_1 down", "arrow_bg4 down", "pedal_1 up", "arrow_bg4 up"}));
}

TEST_F(DriveFixture, ControlsThatAppearLaterArePressedAndLockedButtonsIgnoreKeys) {
  drive.keyDown(Key::A);  // the race scene has not loaded yet
  EXPECT_TRUE(log.empty());
  control("arrow_bg4", Vec2(0));
  // The held key is remembered although it found no object; refresh looks again and presses the
  // arrow that has since appeared.
  drive.refresh();
  EXPECT_EQ(log, (std::vector<std::string>{"arrow_bg4 down"}));

  control("pedal_2", Vec2(200, 0)).addComponent<UiButton>().interactable = false;
  // The button on pedal_2 is locked, so neither the press nor the release is logged and the count
  // stays at 1.
  drive.keyDown(Key::W);
  drive.keyUp(Key::W);
  EXPECT_EQ(log.size(), 1u);
  // A was never let go with keyUp, so this is what ends the press on the arrow.
  drive.releaseAll();
  EXPECT_EQ(log.back(), "arrow_bg4 up");
}

TEST(Tilt, AccelerometerReadingsBecomeGAlongTheScreen) {
  const float g = 9.80665f;
  struct Case {
    const char* what;
    Vec3 sensor;
    ScreenOrientation orientation;
    Vec3 expected;
  };
  // The phone lies flat, then is tipped with its right edge down (gravity along device +x,
  // which the sensor reports as -x).
  const Case cases[] = {
      {"flat", {0, 0, g}, ScreenOrientation::Portrait, {0, 0, -1}},
      {"flat, landscape", {0, 0, g}, ScreenOrientation::Landscape, {0, 0, -1}},
      {"right edge down, portrait", {-g, 0, 0}, ScreenOrientation::Portrait, {1, 0, 0}},
      {"bottom edge down in landscape (device right edge up)", {-g, 0, 0}, ScreenOrientation::Landscape, {0, 1, 0}},
      {"device top down in landscape: screen right down", {0, g, 0}, ScreenOrientation::Landscape, {1, 0, 0}},
      {"right edge down, flipped landscape", {0, -g, 0}, ScreenOrientation::LandscapeFlipped, {1, 0, 0}},
      {"upside-down portrait", {-g, 0, 0}, ScreenOrientation::PortraitFlipped, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    // The sensor reading is divided by g and its sign turned, then rotated into screen axes. In
    // landscape, {0, g, 0} becomes (0, -1, 0) along the device and (1, 0, 0) along the screen;
    // flipped landscape turns the other way.
    Vec3 a = accelerationInG(c.sensor, c.orientation);
    EXPECT_NEAR(a.x, c.expected.x, 1e-5f) << c.what;
    EXPECT_NEAR(a.y, c.expected.y, 1e-5f) << c.what;
    EXPECT_NEAR(a.z, c.expected.z, 1e-5f) << c.what;
  }
}

TEST(Tilt, EmulatedTiltLeansGraduallyAndComesBack) {
  TiltEmulator t;
  Vec3 a = t.update(0.1);
  EXPECT_EQ(a, Vec3(0, 0, -1));
  // The second flag leans towards positive x and the first, used further down, towards negative x.
  t.setKeys(false, true);
  a = t.update(0.1);
  EXPECT_GT(a.x, 0.0f);
  EXPECT_LT(a.x, TiltEmulator::kMaxLean);  // not all at once
  // Two seconds in steps of 0.1 are enough to go from rest to the full lean. The value must then
  // stop at the limit, not swing past it.
  for (int i = 0; i < 20; ++i) a = t.update(0.1);
  EXPECT_FLOAT_EQ(a.x, TiltEmulator::kMaxLean);
  EXPECT_NEAR(glm::length(a), 1.0f, 1e-5f);  // still one g, only turned
  t.setKeys(true, false);
  // From one side to the other is twice the distance, hence twice as many steps.
  for (int i = 0; i < 40; ++i) a = t.update(0.1);
  EXPECT_FLOAT_EQ(a.x, -TiltEmulator::kMaxLean);
  t.setKeys(false, false);
  for (int i = 0; i < 40; ++i) a = t.update(0.1);
  EXPECT_FLOAT_EQ(a.x, 0.0f);
}

TEST(SystemLanguage, LocalesMapToTheGamesLanguages) {
  const std::pair<const char*, const char*> cases[] = {
      {"en", "English"},  {"en_GB", "English"}, {"ru", "Russian"}, {"RU_ru", "Russian"}, {"zh_CN", "Chinese"},
      {"zh-Hant", "Chinese"}, {"ja", "Japanese"}, {"fr_CA", "French"}, {"de", "German"}, {"it", "Italian"},
      {"es_MX", "Spanish"}, {"pt_BR", "English"}, {"", "English"},   {"rus", "English"}};
  // Case is ignored and the region after "_" or "-" is dropped, so "RU_ru" gives Russian. The code
  // must match whole: "rus" is not cut to "ru" and falls back to English, as the unlisted "pt"
  // does.
  for (auto [code, name] : cases) EXPECT_EQ(systemLanguageFromLocale(code), name) << code;
}

TEST(SystemLanguage, EnvironmentFollowsThePosixPrecedence) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* language;
  } cases[] = {
      {nullptr, nullptr, "de_DE.UTF-8", "German"}, {"", nullptr, "ko_KR.UTF-8", "English"},
      {"fr_FR", nullptr, "de_DE", "French"},      {nullptr, "ja_JP.UTF-8", "ru_RU", "Japanese"},
      {nullptr, nullptr, "C", "English"},          {nullptr, nullptr, "POSIX", "English"},
      {nullptr, nullptr, nullptr, "English"},      {"", "", "es_ES@euro", "Spanish"},
  };
  for (const Case& c : cases) {
    // Stands in for the environment lookup, giving null for an unset variable, so the result does
    // not depend on the machine running the test.
    auto env = [&](const char* v) -> const char* {
      std::string_view name(v);
      return name == "LC_ALL" ? c.lcAll : name == "LC_MESSAGES" ? c.lcMessages : name == "LANG" ? c.lang : nullptr;
    };
    // LC_ALL beats LC_MESSAGES, which beats LANG: "fr_FR" wins over "de_DE". A suffix such as
    // ".UTF-8" is ignored. The message checks lang first because a null char pointer must not be
    // streamed.
    EXPECT_EQ(systemLanguageFromEnvironment(env), c.language) << (c.lang ? c.lang : "(unset)");
  }
}

}  // namespace
}  // namespace kart
