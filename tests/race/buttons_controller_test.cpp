// The on-screen pedals and arrows: which command each control writes, isCan, the pressed looks.
#include "race/drive_control_names.h"
#include "race_fixture.h"

namespace kart::test {
namespace {

// Creates named controls and sends them pointer events through the world, as a touch would arrive.
// The object's name selects the command, so it is given at creation, before the component is
// added.
class RaceButtons : public RaceTest {
 protected:
  // Makes a new object on each call, even for a name already used. Tests therefore keep the
  // returned reference and press that object rather than looking it up by name.
  ButtonsController& control(const std::string& name, float xScale = 1) {
    SceneObject& o = world.createObject(name);
    o.transform().setLocalScale({xScale, 1, 1});
    return o.addComponent<ButtonsController>();
  }
  void press(ButtonsController& b) { world.deliverPointerDown(b.object(), PointerEvent{}); }
  void release(ButtonsController& b) { world.deliverPointerUp(b.object(), PointerEvent{}); }
};

TEST_F(RaceButtons, EachControlWritesItsCommandOnPressAndClearsItOnRelease) {
  constexpr std::int32_t kV = 7, kH = 3;  // left-over values, to see what a control leaves alone
  // isCan gates the Vertical commands but not the steering. With it false, pedal_1 leaves Vertical
  // at 7 on press and on release, while arrow_bg3 still writes 15 and then 0. Names outside the
  // known set, such as pedal_3, write nothing at all.
  struct Case {
    const char* name;
    bool isCan;
    std::int32_t pressedV, pressedH, releasedV, releasedH;
  } cases[] = {
      {"pedal_1", true, -375, kH, 0, kH},   {"arrow_bg1", true, -375, kH, 0, kH},
      {"pedal_2", true, 375, kH, 0, kH},    {"arrow_bg2", true, 375, kH, 0, kH},
      {"arrow_bg3", true, kV, 15, kV, 0},   {"arrow_bg4", true, kV, -15, kV, 0},
      {"pedal_1", false, kV, kH, kV, kH},   {"arrow_bg2", false, kV, kH, kV, kH},
      {"arrow_bg3", false, kV, 15, kV, 0},  {"arrow_bg4", false, kV, -15, kV, 0},
      {"pedal_3", true, kV, kH, kV, kH},    {"Button", true, kV, kH, kV, kH},
  };
  for (const Case& c : cases) {
    ButtonsController& b = control(c.name);
    // Has to follow control(), because creating a control turns isCan back on and would undo a
    // false set earlier.
    race->isCan = c.isCan;
    race->Vertical = kV;
    race->HorizontalInt = kH;
    press(b);
    EXPECT_EQ(race->Vertical, c.pressedV) << c.name << " isCan " << c.isCan;
    EXPECT_EQ(race->HorizontalInt, c.pressedH) << c.name << " isCan " << c.isCan;
    release(b);
    EXPECT_EQ(race->Vertical, c.releasedV) << c.name << " isCan " << c.isCan;
    EXPECT_EQ(race->HorizontalInt, c.releasedH) << c.name << " isCan " << c.isCan;
  }
}

TEST_F(RaceButtons, TheLastPressWinsAndAnyReleaseClears) {
  ButtonsController& forward = control("pedal_2");
  ButtonsController& reverse = control("pedal_1");
  press(forward);
  press(reverse);
  EXPECT_EQ(race->Vertical, -375);
  // A release writes 0 without asking which control wrote the current value, so letting go of
  // forward also cancels the -375 from reverse.
  release(forward);
  EXPECT_EQ(race->Vertical, 0) << "although the reverse pedal is still held";

  ButtonsController& right = control("arrow_bg3");
  ButtonsController& left = control("arrow_bg4");
  press(right);
  press(left);
  EXPECT_EQ(race->HorizontalInt, -15);
  release(right);
  EXPECT_EQ(race->HorizontalInt, 0);
}

TEST_F(RaceButtons, EveryRaceStartsWithThePedalsEnabled) {
  race->isCan = false;
  // Adding the component is enough to set the flag; no step or press comes between.
  control("pedal_2");
  EXPECT_TRUE(race->isCan);
}

TEST_F(RaceButtons, PedalsTipBackWhilePressedEvenWhenTheyCannotDrive) {
  // A mirrored control has a negative x scale, which flips the sign of the sideways part of the
  // tilt.
  for (float xScale : {1.0f, -1.0f}) {
    ButtonsController& b = control("pedal_2", xScale);
    SceneObject& picture = world.createObject("picture");
    picture.transform().setRotation(eulerDegrees(10, 20, 30));
    b.pedal = &picture;
    race->isCan = false;
    press(b);
    // The raw value (-0.4, 0, 0.02, 1) is not of unit length. Its angle is 2 * atan(0.4005 / 1),
    // about 43.65 degrees, which the next check allows for.
    const Quat expected = normalizedQuat(-0.4f, 0, 0.02f * xScale, 1);
    EXPECT_LT(angleBetween(b.transform().rotation(), expected), 0.01f) << xScale;
    EXPECT_NEAR(angleBetween(b.transform().rotation(), identityRotation()), 43.6f, 0.2f);
    // The picture began at (10, 20, 30) degrees, so finding it upright shows that the press
    // straightened it.
    EXPECT_LT(angleBetween(picture.transform().rotation(), identityRotation()), 0.01f);
    release(b);
    EXPECT_LT(angleBetween(b.transform().rotation(), identityRotation()), 0.01f);
  }
  ButtonsController& arrow = control("arrow_bg3");
  press(arrow);
  EXPECT_LT(angleBetween(arrow.transform().rotation(), identityRotation()), 0.01f) << "arrows do not tip";
}

TEST_F(RaceButtons, ArrowsLightUpAndShrinkWhileHeldAndPedalsLeaveTheirPictureAlone) {
  for (const char* name : {"arrow_bg1", "arrow_bg4", "pedal_2"}) {
    ButtonsController& b = control(name);
    UiImage& picture = world.createObject("picture").addComponent<UiImage>();
    // Starts in the released colour, so a pedal that leaves the picture alone passes the same
    // checks as one that was never pressed.
    picture.color = ButtonsController::kArrowReleased;
    b.arrowPicture = &picture;
    bool arrow = std::string(name).starts_with("arrow");
    press(b);
    EXPECT_EQ(picture.color.g, arrow ? ButtonsController::kArrowPressed.g : ButtonsController::kArrowReleased.g) << name;
    EXPECT_FLOAT_EQ(picture.transform().localScale().x, arrow ? ButtonsController::kArrowPressedScale : 1.0f) << name;
    release(b);
    EXPECT_EQ(picture.color.g, ButtonsController::kArrowReleased.g) << name;
    EXPECT_FLOAT_EQ(picture.transform().localScale().x, 1.0f) << name;
  }
}

TEST(RaceDriveControls, KeysNameTheOnScreenControls) {
  const DriveControlTable table = controls::driveControlTable();
  struct Case {
    Key key;
    const char* object;  // nullptr: not a driving key
  };
  const Case cases[] = {{Key::W, "pedal_2"},   {Key::Up, "pedal_2"},      {Key::S, "pedal_1"}, {Key::Down, "pedal_1"},
                        {Key::D, "arrow_bg3"}, {Key::Right, "arrow_bg3"}, {Key::A, "arrow_bg4"}, {Key::Left, "arrow_bg4"},
                        {Key::Q, nullptr},     {Key::Escape, nullptr},    {Key::Other, nullptr}};
  for (const Case& c : cases) {
    auto control = table.controlForKey(c.key);
    // Keys that do not drive give an empty result, which must not be dereferenced below.
    if (!c.object) {
      EXPECT_FALSE(control) << static_cast<int>(c.key);
      continue;
    }
    ASSERT_TRUE(control) << c.object;
    EXPECT_EQ(table.objectOf(*control), c.object);
  }
}

}  // namespace
}  // namespace kart::test
