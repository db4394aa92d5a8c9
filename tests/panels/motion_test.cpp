// The message popup's motion and life time, the 16:9 background fit, and the garage drag.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "panels/camera_rotate.h"
#include "panels/message.h"
#include "panels/size_bg.h"
#include "platform/core/world.h"
#include "platform/store/memory_store.h"
#include "platform/ui/ui_builder.h"

namespace kart::test {
namespace {

class Motion : public ::testing::Test {
 protected:
  Motion() { world.setStore(&store); }
  ~Motion() override { world.clear(); }
  void frames(int n, double dt = 0.02) {
    for (int k = 0; k < n; ++k) world.runFrame(dt);
  }
  MemoryStore store;
  World world;
};

class Popup : public Motion {
 protected:
  Popup() {
    SceneObject& canvas = world.createObject("Canvas");
    canvas.addComponent<Canvas>();
    SceneObject& o = ui::rect(canvas, {.name = "Message", .position = {0, 50}, .size = {600, 120}, .active = false});
    o.transform().setLocalScale({0.8f, 0.8f, 1});
    ui::image(o, {.sprite = "popup"});
    text = &ui::textRect(o, {.name = "Text"}, {.text = "from the scene"});
    error = &o.addComponent<AudioSource>();
    popup = &o.addComponent<Message>();
    popup->error = error;
  }
  // What the menu does for every message.
  void show(const char* what) {
    popup->object().setActive(false);
    popup->object().setActive(true);
    text->text = what;
    popup->PlayError();
  }
  bool shown() const { return popup->object().activeSelf(); }
  Vec2 position() const { return popup->message->anchoredPosition; }
  Vec3 scale() const { return popup->transform().localScale(); }

  Message* popup = nullptr;
  UiText* text = nullptr;
  AudioSource* error = nullptr;
};

TEST_F(Popup, GrowsAndSlidesInThenShrinksAwayAndHides) {
  show("Internet connection error");
  EXPECT_EQ(position(), Vec2(0, 50));
  EXPECT_EQ(scale(), Vec3(0.8f, 0.8f, 1));
  EXPECT_EQ(error->plays(), 1);
  frames(1);
  EXPECT_NEAR(scale().x, 0.8f + 0.2f * 0.4f, 1e-5f);  // 20 per second at 0.02 s
  EXPECT_NEAR(position().y, 50 + (-15 - 50) * 0.3f, 1e-4f);  // 15 per second
  frames(60);
  EXPECT_NEAR(scale().x, 1, 1e-3f);
  EXPECT_NEAR(position().y, -15, 0.01f);
  EXPECT_EQ(text->text, "Internet connection error");
  frames(14);  // 1.5 s after the showing
  EXPECT_TRUE(popup->isClose);
  EXPECT_TRUE(shown());
  frames(1);
  EXPECT_LT(scale().x, 1);
  EXPECT_LT(position().y, -15);
  frames(2);
  EXPECT_FALSE(shown());
  EXPECT_EQ(position(), Vec2(0, 50)) << "reset for the next showing";
  EXPECT_EQ(scale(), Vec3(0.8f, 0.8f, 1));
  EXPECT_FALSE(popup->isClose);
}

TEST_F(Popup, ASecondMessageRestartsTheMotionAndTheTimer) {
  show("first");
  frames(50);
  show("second");
  EXPECT_EQ(position(), Vec2(0, 50));
  EXPECT_EQ(text->text, "second");
  frames(74);  // 1.48 s after the second showing, 2.48 s after the first
  EXPECT_TRUE(shown());
  EXPECT_FALSE(popup->isClose);
  frames(5);
  EXPECT_FALSE(shown());
}

TEST_F(Popup, ShowingEmptiesTheTextOfTheFirstChild) {
  popup->object().setActive(true);
  EXPECT_EQ(text->text, "");
}

TEST_F(Motion, BackgroundKeeps16To9AndCoversTheCanvas) {
  SceneObject& canvas = world.createObject("Canvas");
  canvas.addComponent<Canvas>();
  SceneObject& bgObject = ui::rect(canvas, {.name = "BG"});
  ui::image(bgObject, {});
  bgObject.addComponent<SizeBG>();
  UiRect& bg = *bgObject.getComponent<UiRect>();
  struct Case {
    int width, height;
    Vec2 size;  // canvas units; the canvas is 720 high
  } cases[] = {
      {1024, 768, {1280, 720}},   // 4:3: as high as the canvas (960 wide)
      {1440, 720, {1440, 810}},   // 2:1: as wide as the canvas
      {1280, 720, {1280, 720}},   // exactly 16:9
      {720, 1280, {1280, 720}},   // a phone turned upright: 405 x 720, overflowing the sides
      {2400, 1080, {1600, 900}},  // a long phone: 1600 x 720
  };
  for (const Case& c : cases) {
    world.device().screenWidth = c.width;
    world.device().screenHeight = c.height;
    frames(1);
    EXPECT_NEAR(bg.sizeDelta.x, c.size.x, 0.01f) << c.width << "x" << c.height;
    EXPECT_NEAR(bg.sizeDelta.y, c.size.y, 0.01f) << c.width << "x" << c.height;
  }
  bg.sizeDelta = {1, 1};
  frames(1);
  EXPECT_EQ(bg.sizeDelta, Vec2(1, 1)) << "no refit while the canvas keeps its size";
}

class Garage : public Motion {
 protected:
  Garage() {
    kart = &world.createObject("Kart");
    rotate = &kart->addComponent<CameraRotate>();
  }
  float yaw() const { return kart->transform().localEulerAngles().y; }
  // One frame in which the pointer moved by `mouseX` and the drag reached the collider.
  void drag(float mouseX) {
    world.input().mouseX = mouseX;
    world.deliverDrag(*kart, {});
    frames(1);
    world.input().mouseX = 0;
  }

  SceneObject* kart = nullptr;
  CameraRotate* rotate = nullptr;
};

TEST_F(Garage, AQuickDragKeepsTurningTheSameWayAndRunsOut) {
  world.deliverPointerDown(*kart, {});
  drag(-2);  // pointer moved left: the view turns the other way
  EXPECT_FLOAT_EQ(rotate->curX, 2);
  EXPECT_NEAR(yaw(), 3, 1e-3f);
  world.deliverPointerUp(*kart, {});
  std::vector<float> steps;
  float last = yaw();
  while (rotate->isMouseUp && steps.size() < 500) {
    frames(1);
    steps.push_back(yaw() - last);
    last = yaw();
  }
  // 2 x 0.9^n first rounds to 0 hundredths at n = 57; that frame no longer turns.
  ASSERT_EQ(steps.size(), 57u);
  float previous = 3;
  for (std::size_t n = 0; n + 1 < steps.size(); ++n) {
    EXPECT_GT(steps[n], 0) << "the drag's direction, frame " << n;
    EXPECT_LT(steps[n], previous) << "slowing down, frame " << n;
    previous = steps[n];
  }
  EXPECT_NEAR(steps.back(), 0, 1e-4f);
  EXPECT_EQ(rotate->curX, 0);
  EXPECT_NEAR(yaw(), 3 + 1.5f * 2 * (0.9f - std::pow(0.9f, 57.0f)) / 0.1f, 0.05f);
  frames(10);
  EXPECT_NEAR(yaw(), last, 1e-4f) << "stopped";
}

TEST_F(Garage, AFingerHeldStillStopsTheTurnAndANewDragTakesOverAtOnce) {
  world.deliverPointerDown(*kart, {});
  drag(-4);
  float held = yaw();
  frames(5);  // down, not moving: no drag events and no movement
  EXPECT_NEAR(yaw(), held, 1e-4f);
  drag(1);
  world.deliverPointerUp(*kart, {});
  frames(3);
  ASSERT_TRUE(rotate->isMouseUp);
  ASSERT_LT(rotate->curX, 0);
  world.deliverPointerDown(*kart, {});
  float before = yaw();
  drag(-3);
  EXPECT_FALSE(rotate->isMouseUp);
  EXPECT_FLOAT_EQ(rotate->curX, 3) << "the new drag replaces the run-out at once";
  EXPECT_NEAR(std::remainder(yaw() - before, 360.0f), 4.5f, 1e-3f);
}

TEST_F(Garage, RunOutEndsWhenTheTurnRoundsToZeroHundredths) {
  world.setTimeScale(0);  // frame time 0: the run-out only rounds
  struct Case {
    float curX;
    bool ends;
  } cases[] = {{0.005f, true}, {0.0049f, true}, {-0.004f, true}, {0.006f, false}, {0.015f, false}, {-0.02f, false}};
  for (const Case& c : cases) {
    rotate->curX = c.curX;
    rotate->isMouseUp = true;
    frames(1);
    EXPECT_EQ(!rotate->isMouseUp, c.ends) << c.curX;
    EXPECT_EQ(rotate->curX == 0, c.ends) << c.curX;
  }
}

}  // namespace
}  // namespace kart::test
