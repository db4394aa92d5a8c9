// The force field: one whole field per activation of its object, the countdown and its panel,
// the blinking of the last second, protection, pause, and the button at the end.
#include <gtest/gtest.h>

#include <vector>

#include "hazard_fixture.h"
#include "level/force_field.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_elements.h"

namespace kart::test {
namespace {

// Hangs an inactive force field on the kart together with its button and count panel. A test
// starts a field by activating that object through press, then watches it from frame to frame.
class ForceFieldTest : public HazardTest {
 protected:
  void SetUp() override {
    addKart();
    button = &world.createObject("ForceFieldBut").addComponent<UiButton>();
    panel = &world.createObject("ForceFieldCount");
    // Closed means a width of zero; the height and depth keep their full size.
    panel->transform().setLocalScale({0, 1, 1});
    count = &panel->createChild("Count").addComponent<UiText>();
    auto sphere = std::make_unique<SceneObject>("ForceField");
    renderer = &sphere->addComponent<MeshRenderer>();
    field = &sphere->addComponent<ForceField>();
    field->forceField = button;
    field->count = count;
    field->TCount = panel;
    // Switched off before it joins the kart, so that no field runs until press activates it.
    sphere->setActive(false);
    fieldObject = &kart->adoptChild(std::move(sphere));
    step();
  }
  // What the force-field button's press does besides counting the field as used.
  void press(int left) {
    // The number left is stored before the activation, so it is already in place whatever the
    // field reads as it starts.
    store.setInt(saved::ForceField, left);
    fieldObject->setActive(true);
  }

  UiButton* button = nullptr;
  SceneObject* panel = nullptr;
  UiText* count = nullptr;
  MeshRenderer* renderer = nullptr;
  ForceField* field = nullptr;
  SceneObject* fieldObject = nullptr;
};

TEST_F(ForceFieldTest, CountsDownFrom10To0OnceASecondAndEndsAbout10point7SecondsIn) {
  press(2);
  const double t0 = now();
  struct Mark {
    double at;
    const char* shown;
  };
  // The times lie just before and just after the changes: 10 is shown for the whole first second,
  // 9 from 1 s on, and 0 from 10 s until the end.
  std::vector<Mark> marks{{0.05, "10"}, {0.95, "10"}, {1.05, "9"}, {5.5, "5"}, {9.05, "1"}, {10.05, "0"}, {10.58, "0"}};
  for (const Mark& m : marks) {
    while (now() - t0 < m.at) step();
    EXPECT_EQ(count->text, m.shown) << m.at;
    EXPECT_TRUE(fieldObject->activeSelf()) << m.at;
    EXPECT_FALSE(race->isCanImpact) << m.at;
    EXPECT_FALSE(button->interactable) << m.at;
  }
  EXPECT_FLOAT_EQ(panel->transform().localScale().x, 1) << "open";
  double ended = 0;
  // The bound of 12 s makes a field that never ends fail the checks below instead of hanging the
  // test.
  while (fieldObject->activeSelf() && now() - t0 < 12) {
    step();
    ended = now() - t0;
  }
  EXPECT_NEAR(ended, 10.7, 0.05);
  EXPECT_FALSE(fieldObject->activeSelf());
  EXPECT_TRUE(race->isCanImpact);
  EXPECT_EQ(panel->transform().localScale(), Vec3(0, 1, 1)) << "closed";
}

TEST_F(ForceFieldTest, ThePanelOpensFromClosedInAboutATenthOfASecond) {
  press(1);
  // Three frames of 0.02 s are 0.06 s, when the panel must be partly open. After six frames, 0.12
  // s, it has to be at exactly its full size.
  step(3);
  EXPECT_GT(panel->transform().localScale().x, 0.3f);
  EXPECT_LT(panel->transform().localScale().x, 1.0f);
  step(3);
  EXPECT_EQ(panel->transform().localScale(), Vec3(1, 1, 1));
}

TEST_F(ForceFieldTest, TheSphereBlinksEverFasterFrom9point8SecondsAndIsShownAtTheNextField) {
  press(2);
  const double t0 = now();
  std::vector<double> toggles;
  bool shown = renderer->enabled();
  while (fieldObject->activeSelf()) {
    step();
    // Only changes are noted, each with its time, so the gaps between the entries give the pace of
    // the blinking.
    if (renderer->enabled() != shown) {
      shown = renderer->enabled();
      toggles.push_back(now() - t0);
    }
  }
  ASSERT_GE(toggles.size(), 6u);
  EXPECT_NEAR(toggles[0], 9.8, 0.03);
  EXPECT_NEAR(toggles[1] - toggles[0], 0.1, 0.03);
  EXPECT_LT(toggles[3] - toggles[2], toggles[1] - toggles[0]);
  EXPECT_NEAR(toggles.back() - toggles[toggles.size() - 2], 0.02, 1e-6) << "every frame by the end";
  EXPECT_TRUE(renderer->enabled()) << "switched back on at the end";
  // The same object is used again. A sphere left hidden by the blinking, or a count that went on
  // from 0, would show here.
  press(1);
  step();
  EXPECT_TRUE(renderer->enabled());
  EXPECT_EQ(count->text, "10");
}

struct ButtonCase {
  int left;  // saved "ForceField" after the press counted this field
  bool interactableAfter;
};

// Joins the fixture with a parameter, so that the test below runs once for each ButtonCase.
class ForceFieldButton : public ForceFieldTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ForceFieldButton, IsOffDuringTheFieldAndBackAfterItOnlyIfAnyAreLeft) {
  press(GetParam().left);
  step();
  EXPECT_FALSE(button->interactable);
  // Longer than the 10.7 s or so that a field lasts, so it has surely ended.
  runSeconds(11);
  EXPECT_FALSE(fieldObject->activeSelf());
  EXPECT_EQ(button->interactable, GetParam().interactableAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, ForceFieldButton, ::testing::Values(ButtonCase{0, false}, ButtonCase{1, true}));

TEST_F(ForceFieldTest, APauseHoldsTheCountdownAndTheProtection) {
  press(1);
  runSeconds(4.5);
  const std::string shown = count->text;
  world.setTimeScale(0);
  // These 300 frames would be 6 s, enough to end the field if it did not follow game time.
  // Afterwards 4.5 + 6.0 gives 10.5 s, just before the end, and another 0.4 s passes it.
  for (int n = 0; n < 300; ++n) world.runFrame(0.02);
  EXPECT_EQ(count->text, shown);
  EXPECT_FALSE(race->isCanImpact);
  EXPECT_TRUE(fieldObject->activeSelf());
  world.setTimeScale(1);
  runSeconds(6.0);
  EXPECT_TRUE(fieldObject->activeSelf()) << "10.5 s of game time in";
  runSeconds(0.4);
  EXPECT_FALSE(fieldObject->activeSelf());
}

TEST_F(ForceFieldTest, TheSpherePulsesAndWobblesAroundItsRestingSize) {
  press(1);
  Quat start = fieldObject->transform().localRotation();
  // The start values lie outside the expected range on the wrong sides, so the first frame
  // replaces both.
  float lo = 10, hi = 0;
  // 400 frames are 8 s, which ends before the field does, so every sample is taken from an active
  // sphere.
  for (int n = 0; n < 400; ++n) {
    step();
    const Vec3 s = fieldObject->transform().localScale();
    EXPECT_FLOAT_EQ(s.x, s.z);
    lo = std::min(lo, s.x);
    hi = std::max(hi, s.x);
  }
  EXPECT_GT(hi, 1.0f);
  EXPECT_GT(lo, 0.8f);
  EXPECT_LT(hi, 1.2f);
  EXPECT_NE(fieldObject->transform().localRotation(), start) << "it spins";
}

}  // namespace
}  // namespace kart::test
