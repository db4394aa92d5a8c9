// The stuck-kart hint: when a run starts and stops, when the image shows, and the pulse.
#include "race_fixture.h"

namespace kart::test {
namespace {

// Speed, pedal and inversion are the inputs; the image being enabled and the hint's running() are
// the two results. They can differ, because a run may have started without showing anything.
class RaceHint : public RaceTest {
 protected:
  void SetUp() override {
    body = &world.createObject("Kart").addComponent<RigidBody>();
    // Assembled outside the world and added last, so the hint already has its kart and image when
    // the world first runs it.
    auto o = std::make_unique<SceneObject>("Hint");
    image = &o->addComponent<UiImage>();
    rect = &o->addComponent<UiRect>();
    hint = &o->addComponent<CheckpointHint>();
    hint->kart = body;
    world.add(std::move(o));
  }
  void setSpeed(float s) { body->setVelocity({s, 0, 0}); }
  bool shown() const { return image->enabled(); }

  RigidBody* body = nullptr;
  UiImage* image = nullptr;
  UiRect* rect = nullptr;
  CheckpointHint* hint = nullptr;
};

TEST_F(RaceHint, APedalHeldAtRestShowsTheHintTwoSecondsInAtTheLatest) {
  race->isInverted = true;
  step();
  EXPECT_FALSE(race->isInverted) << "reset on the first frame";
  EXPECT_FALSE(shown());
  race->Vertical = 375;
  step(99);  // first look at 1 s starts the run, which arms for 1 s
  EXPECT_FALSE(shown());
  step(1);
  ASSERT_TRUE(shown());
  // One frame of fading in, 0.8 per second for 0.02 s, gives 0.016 and a size of 90.32.
  EXPECT_NEAR(image->color.a, 0.8f * 0.02f, 1e-6f);
  EXPECT_FLOAT_EQ(rect->sizeDelta.x, 90 + 20 * image->color.a);
}

TEST_F(RaceHint, WhetherARunStartsAndShowsDependsOnPedalInversionAndSpeed) {
  struct Case {
    std::int32_t vertical;
    bool inverted;
    float speed;
    bool shows;
  } cases[] = {
      {375, false, 0, true},      {-375, false, 0.014f, true}, {375, false, 0.015f, false},
      {0, false, 0, false},       {0, true, 0, true},          {0, true, 0.5f, false},
      {375, true, 0.02f, false},
  };
  for (const Case& c : cases) {
    // The old hint goes first, so that it cannot act on the race state that the next case sets up.
    world.destroy(hint->object());
    step();
    resetRace();
    SetUp();  // a fresh hint per case
    race->Vertical = c.vertical;
    setSpeed(c.speed);
    step();
    // Set after the first step, because a new hint clears the flag on its first frame.
    race->isInverted = c.inverted;
    runSeconds(4);
    EXPECT_EQ(shown(), c.shows) << c.vertical << " " << c.inverted << " " << c.speed;
    // With a pedal held, inversion starts a run even at 0.02, where the image stays hidden.
    EXPECT_EQ(hint->running(), c.vertical != 0 ? c.speed < 0.015f || c.inverted : c.inverted)
        << "armed but empty still counts as started";
  }
}

TEST_F(RaceHint, PulsesFadingInHoldingAndFadingOutWithItsSize) {
  race->Vertical = 375;
  step(101);
  ASSERT_TRUE(shown());
  int framesToOpaque = 0, heldFrames = 0;
  float lowest = 1, highest = 0, last = -1;
  bool fadedOut = false;
  for (int n = 0; n < 300; ++n) {
    const float a = image->color.a;
    EXPECT_FLOAT_EQ(rect->sizeDelta.x, 90 + 20 * a) << n;
    EXPECT_FLOAT_EQ(rect->sizeDelta.y, rect->sizeDelta.x);
    // At 0.8 per second a full fade takes 1.25 s, or 62.5 frames. Whole frames of 0.016 may
    // overshoot a little, hence the loose limits below.
    if (highest < 1) ++framesToOpaque;
    if (a == last && a >= 1 && !fadedOut) ++heldFrames;
    if (a < last) fadedOut = true;
    highest = std::max(highest, a);
    if (fadedOut) lowest = std::min(lowest, a);
    last = a;
    step();
  }
  EXPECT_NEAR(framesToOpaque * 0.02, 1.25, 0.03);
  EXPECT_NEAR(heldFrames * 0.02, 0.5, 0.03);
  EXPECT_LT(highest, 1.02f);
  EXPECT_LE(lowest, 0.0f);
  EXPECT_GT(lowest, -0.04f);
  EXPECT_TRUE(shown()) << "a run never ends by itself";
}

TEST_F(RaceHint, MovingAgainHidesItAtTheNextLookAndCreepingChangesNothing) {
  race->Vertical = 375;
  step(150);
  ASSERT_TRUE(shown());
  setSpeed(0.9f);
  runSeconds(3);
  EXPECT_TRUE(shown()) << "creeping neither starts nor stops a run";
  setSpeed(1.5f);
  runSeconds(1);
  EXPECT_FALSE(shown());
  EXPECT_FALSE(hint->running());
  setSpeed(0);
  // Allows up to a second until the next look, a second of arming, and one frame more.
  runSeconds(2.02);
  EXPECT_TRUE(shown()) << "the look runs on after StopAnim";
}

TEST_F(RaceHint, AnInvertedKartThatMovesWhileArmingShowsNothingUntilStopped) {
  race->isInverted = false;
  step();
  race->isInverted = true;
  // Too fast for the image to show, yet too slow to stop the run. The run stays started but empty,
  // and blocks a new one until the speed reaches the stopping range.
  setSpeed(0.5f);
  runSeconds(5);
  EXPECT_FALSE(shown());
  EXPECT_TRUE(hint->running());
  setSpeed(0);
  runSeconds(3);
  EXPECT_FALSE(shown()) << "no new run before StopAnim";
  setSpeed(2);
  runSeconds(1);
  EXPECT_FALSE(hint->running());
  setSpeed(0);
  runSeconds(2.02);
  EXPECT_TRUE(shown());
}

}  // namespace
}  // namespace kart::test
