// Presses that hit no UI reach the object of the collider under the pointer, through the same
// router as the UI, in a headless world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics_test_scene.h"
#include "platform/physics/collider_picker.h"
#include "platform/render/camera_math.h"
#include "platform/render/render_components.h"
#include "platform/render/render_list.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_router.h"
#include "pointer_recorder.h"

namespace kart::physics_test {
namespace {

using kart::testing::PointerRecorder;

// A camera at the origin looking along +z at 1280x720; the screen's centre looks straight ahead.
struct PointerScene : PhysicsScene {
  UiRouter router{world};
  std::vector<std::string> log;
  const Vec2 screen{1280, 720};
  const Vec2 centre = screen * 0.5f;

  PointerScene() {
    world.createObject("Main Camera").addComponent<Camera>();
    router.setScreenSize(screen);
    router.setWorldPicker([this](Vec2 p) { return pickCollider(world, p, router.screenSize()); });
  }
  SceneObject& box(const std::string& name, Vec3 at, bool trigger = false) {
    SceneObject& o = world.createObject(name);
    o.transform().setPosition(at);
    o.addComponent<BoxCollider>().isTrigger = trigger;
    o.addComponent<PointerRecorder>(log);
    return o;
  }
};

TEST(PhysicsPointer, PressDragAndReleaseGoToTheColliderUnderThePointer) {
  PointerScene s;
  s.box("Near", {0, 0, 5});
  s.box("Far", {0, 0, 10});  // hidden behind Near
  s.box("Right", {4, 0, 10});
  s.box("Region", {0, 0, 2.5f}, true);  // a trigger in front does not catch presses
  s.steps(1);
  s.router.pointerDown(0, s.centre);
  s.router.pointerMove(0, s.centre + Vec2(30, 0));
  s.router.pointerUp(0, s.centre + Vec2(30, 0));
  Vec2 right = worldToScreen(cameraView(*renderingCamera(s.world), s.screen.x / s.screen.y), {4, 0, 10}, s.screen).pixel;
  s.router.pointerDown(1, right);
  s.router.pointerUp(1, right);
  s.router.pointerDown(2, Vec2(10, 700));  // sky: nothing is hit
  EXPECT_EQ(s.log, (std::vector<std::string>{"Near down 0", "Near drag 0", "Near up 0", "Right down 1", "Right up 1"}));
}

TEST(PhysicsPointer, TheUiComesFirstAndNoCameraMeansNoPick) {
  PointerScene s;
  s.box("Kart", {0, 0, 5});
  SceneObject& canvas = s.world.createObject("Canvas");
  canvas.addComponent<Canvas>();
  canvas.addComponent<UiRect>();
  SceneObject& button = canvas.createChild("Button");
  button.addComponent<UiRect>().sizeDelta = Vec2(100, 100);
  button.addComponent<UiButton>();
  button.addComponent<PointerRecorder>(s.log);
  s.steps(1);
  s.router.pointerDown(0, s.centre);
  s.router.pointerUp(0, s.centre);
  button.setActive(false);
  s.router.pointerDown(1, s.centre);
  s.router.pointerUp(1, s.centre);
  s.world.find("Main Camera")->getComponent<Camera>()->setEnabled(false);
  s.router.pointerDown(2, s.centre);
  EXPECT_EQ(s.log, (std::vector<std::string>{"Button down 0", "Button up 0", "Kart down 1", "Kart up 1"}));
}

}  // namespace
}  // namespace kart::physics_test
