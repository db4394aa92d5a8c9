// The race screen laid out at every window shape a player may use, from 4:3 to 21:9 and in
// portrait: no two of its elements overlap, and all of them stay on the screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "race_scene_fixture.h"
#include "platform/render/camera_math.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_layout.h"
#include "level/minimap.h"
#include "platform/ui/ui_rect.h"
#include "scenes/race_track.h"
#include "scenes/scene_catalog.h"
#include "layout_box.h"

namespace kart {
namespace {

using test::Box;
using test::boxOf;

class RaceHudLayout : public test::RaceSceneTest {
 protected:
  void SetUp() override {
    RaceSceneTest::SetUp();
    world.runFrame(0.02);
  }
  // The screen box of an element with everything drawn on it.
  // Active or not.
  SceneObject* named(const std::string& name) {
    SceneObject* found = nullptr;
    for (std::size_t i = 0; i < world.rootCount() && !found; ++i)
      world.root(i).forEachInTree([&](SceneObject& o) {
        if (!found && o.name() == name) found = &o;
      });
    return found;
  }
};

TEST_F(RaceHudLayout, NoTwoElementsOverlapAtAnyWindowShape) {
  // Everything that can be on the race screen at once, the warning, the "+1" and the banner included.
  SceneObject* banner = named("LastLap");
  ASSERT_NE(banner, nullptr);
  banner->getComponent<UiText>()->setEnabled(true);
  const std::vector<std::string> elements = {
      "arrow_bg1",   "arrow_bg2",        "arrow_bg3",        "arrow_bg4",      "pedal_1",         "pedal_2",
      "Speedometer", "RaceClock",        "Coins",            "CoinAnim",       "Gasoline Gauge",  "Health Gauge",
      "Laps",        "LastLap",          "LowGasoline",      "Hint",           "PausePlate",      "KitButton",
      "KitNotice",   "ForceFieldButton", "ForceFieldCount", "Minimap"};
  // The map keeps clear of every control too (they are checked against each other elsewhere).
  const std::vector<std::string> buttons = {"KitButton", "ForceFieldButton", "CheckpointButton", "SteeringButton", "CameraButton"};
  for (const std::string& name : elements)
    if (SceneObject* o = named(name)) o->setActive(true);
  named("ForceFieldCount")->transform().setLocalScale(Vec3(1));  // open, as while a field runs
  const Vec2 screens[] = {{960, 720}, {1024, 768}, {1280, 800}, {1280, 720}, {1920, 1080}, {2400, 1080}, {2520, 1080},
                          {720, 1280}, {1080, 2400}, {600, 800}};
  for (Vec2 screen : screens) {
    world.device().screenWidth = static_cast<int>(screen.x);
    world.device().screenHeight = static_cast<int>(screen.y);
    named("Minimap")->getComponent<Minimap>()->update();  // it places itself by the screen's shape
    UiLayout layout;
    layout.build(world, screen);
    std::vector<Box> boxes;
    for (const std::string& name : elements) {
      SceneObject* o = named(name);
      ASSERT_NE(o, nullptr) << name;
      boxes.push_back(boxOf(layout, *o));
      EXPECT_GE(boxes.back().min.x, -0.5f) << name << " at " << screen.x << "x" << screen.y;
      EXPECT_GE(boxes.back().min.y, -0.5f) << name << " at " << screen.x << "x" << screen.y;
      EXPECT_LE(boxes.back().max.x, screen.x + 0.5f) << name << " at " << screen.x << "x" << screen.y;
      EXPECT_LE(boxes.back().max.y, screen.y + 0.5f) << name << " at " << screen.x << "x" << screen.y;
    }
    const Box map = boxOf(layout, *named("Minimap"));
    // Nor does it cover the kart, which is drawn in the middle of the screen, low.
    const Camera& camera = *named("Camera")->getComponent<Camera>();
    const Vec2 kart = worldToScreen(cameraView(camera, screen.x / screen.y), named("Kart")->transform().position(), screen).pixel;
    Box kartBox;
    kartBox.add(kart - screen * 0.12f);
    kartBox.add(kart + screen * 0.12f);
    EXPECT_FALSE(map.overlaps(kartBox)) << "Minimap and the kart at " << screen.x << "x" << screen.y;
    for (const std::string& name : buttons)
      EXPECT_FALSE(map.overlaps(boxOf(layout, *named(name)))) << "Minimap and " << name << " at " << screen.x << "x" << screen.y;
    for (std::size_t a = 0; a < boxes.size(); ++a)
      for (std::size_t b = a + 1; b < boxes.size(); ++b)
        EXPECT_FALSE(boxes[a].overlaps(boxes[b])) << elements[a] << " and " << elements[b] << " at " << screen.x << "x"
                                                  << screen.y;
  }
}

TEST_F(RaceHudLayout, TheResultsAndPausePanelsFitEveryWindowShapeWithoutOverlaps) {
  for (const char* panel : {"PanelResults", "PanelPause", "FirstRaceTips"}) named(panel)->setActive(true);
  const std::vector<std::vector<std::string>> panels = {
      {"Title", "Outcome", "Label0", "Label1", "Label2", "Label3", "Value0", "Value1", "Value2", "Value3", "BestTime",
       "Diamond", "Home", "Replay"},
      {"PanelPause"},
      {"FirstRaceTips"}};
  SceneObject& results = *named("PanelResults");
  for (const char* part : {"Diamond", "BestTime"}) results.findChild(part)->setActive(true);
  const Vec2 screens[] = {{960, 720}, {1280, 720}, {2520, 1080}, {720, 1280}, {1080, 2400}, {600, 800}};
  for (Vec2 screen : screens) {
    UiLayout layout;
    layout.build(world, screen);
    for (const auto& names : panels) {
      std::vector<Box> boxes;
      for (const std::string& name : names) {
        SceneObject* o = names.size() > 1 ? results.findChild(name) : named(name);
        ASSERT_NE(o, nullptr) << name;
        boxes.push_back(boxOf(layout, *o));
        const Box& b = boxes.back();
        EXPECT_TRUE(b.min.x >= -0.5f && b.min.y >= -0.5f && b.max.x <= screen.x + 0.5f && b.max.y <= screen.y + 0.5f)
            << name << " off the " << screen.x << "x" << screen.y << " screen";
      }
      for (std::size_t a = 0; a < boxes.size(); ++a)
        for (std::size_t b = a + 1; b < boxes.size(); ++b)
          EXPECT_FALSE(boxes[a].overlaps(boxes[b])) << names[a] << " and " << names[b] << " at " << screen.x << "x" << screen.y;
    }
  }
}

// The map shows the whole course, the kart's arrow where the kart is and the next checkpoint
// where the kart must go.
TEST_F(RaceHudLayout, TheMapHoldsTheCourseTheKartAndTheNextCheckpoint) {
  const Minimap& map = *named("Minimap")->getComponent<Minimap>();
  const Vec2 half = named("Course")->getComponent<UiRect>()->sizeDelta * 0.5f;
  int outside = 0;
  for (const Vec3& p : race_track::centreLine().points()) {
    const Vec2 m = map.toMap(p);
    outside += std::abs(m.x) > half.x || std::abs(m.y) > half.y;
  }
  EXPECT_EQ(outside, 0) << "centre-line points off the map";
  const Vec2 arrow = named("KartArrow")->getComponent<UiRect>()->anchoredPosition;
  EXPECT_NEAR(glm::length(arrow - map.toMap(named("Kart")->transform().position())), 0, 0.01f);
  const Vec2 next = named("NextCheckpoint")->getComponent<UiRect>()->anchoredPosition;
  EXPECT_NEAR(glm::length(next - map.toMap(named("1")->transform().position())), 0, 0.01f) << "checkpoint 1 comes first";
}

}  // namespace
}  // namespace kart
