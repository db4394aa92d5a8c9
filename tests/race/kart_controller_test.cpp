// The kart's driving step: gasoline, steering, wheels, speed, needle, top speed, race clock,
// the early race end and the coin award.
#include "race_fixture.h"

namespace kart::test {
namespace {

class RaceKartDriving : public RaceTest {
 protected:
  // The controller takes its volume from the store when it is created, so the setting has to be
  // written before buildKart. 50 becomes a factor of 0.5.
  void SetUp() override {
    store.setInt(saved::Sound, 50);
    buildKart();
  }
  KartController& kc() { return *rig.kc; }
  // Speed in world units per second along the kart's forward axis.
  void setSpeed(float unitsPerSecond) { rig.rb->setVelocity({0, 0, unitsPerSecond}); }
};

using RaceKartCreation = RaceTest;

// Uses the bare fixture, without a kart, so that the state can be filled with leftovers before the
// controller comes alive. The pedal and steering commands must survive creation, and moneyPlay
// takes the stored coin count as the base for this race.
TEST_F(RaceKartCreation, ResetsTheRaceStateButNotTheCommands) {
  race->time = 999;
  race->isWin = true;
  race->isCanImpact = false;
  race->Vertical = 375;
  race->HorizontalInt = -15;
  store.setInt(saved::MoneyPlay, 12);
  store.setInt(saved::Sound, 40);
  buildKart();
  EXPECT_EQ(race->time, 0);
  EXPECT_FALSE(race->isWin);
  EXPECT_TRUE(race->isCanImpact);
  EXPECT_EQ(race->Vertical, 375);
  EXPECT_EQ(race->HorizontalInt, -15);
  EXPECT_EQ(rig.kc->moneyPlay, 12);
  EXPECT_FLOAT_EQ(rig.kc->sound, 0.4f);
  for (AudioSource* a : {rig.engine1, rig.engine2, rig.impact, rig.coin, rig.gasolineAudio})
    EXPECT_FLOAT_EQ(a->volume, 0.4f) << a->clip;
}

TEST_F(RaceKartDriving, GasolineBurnsOnlyWhileAPedalIsHeld) {
  setSpeed(10);
  step(50);
  EXPECT_FLOAT_EQ(kc().gasoline, 1.0f) << "a moving kart with no pedal burns nothing";
  // Forward and reverse cost the same, 0.0003 per step, so 100 steps burn 0.03. The second pass
  // starts from what the first one left.
  for (std::int32_t pedal : {375, -375}) {
    float before = kc().gasoline;
    race->Vertical = pedal;
    step(100);
    EXPECT_NEAR(before - kc().gasoline, 0.03f, 1e-5f) << "pedal " << pedal;
    EXPECT_FLOAT_EQ(rig.gasBar->fillAmount, kc().gasoline);
  }
}

TEST_F(RaceKartDriving, LowGasolineWarningAppearsOnTheFirstStepBelowATenth) {
  race->Vertical = 375;
  int steps = 0;
  // From 1 down to 0.1 takes 0.9 / 0.0003 = 3000 steps. The tolerance of 2 absorbs the rounding
  // that adds up over so many subtractions. Testing the warning before each step shows that it
  // never comes early.
  while (kc().gasoline >= 0.1f) {
    EXPECT_FALSE(rig.gas->activeSelf()) << "at " << kc().gasoline;
    step();
    ++steps;
  }
  EXPECT_TRUE(rig.gas->activeSelf());
  EXPECT_NEAR(steps, 3000, 2);
  // With the pedal released the level stays just under a tenth, so nothing but the passing of time
  // could hide the warning.
  race->Vertical = 0;
  step(10);
  EXPECT_TRUE(rig.gas->activeSelf()) << "only a canister hides the warning";
}

TEST_F(RaceKartDriving, AnEmptyTankStopsThePedalsAndEndsTheRaceThreeSecondsLater) {
  // The first step leaves 0.0002 and the second goes to -0.0001. The tank counts as empty only
  // once the level has passed zero, which is why two steps are needed.
  kc().gasoline = 0.0005f;
  race->Vertical = 375;
  step(2);
  EXPECT_LT(kc().gasoline, 0.0f);
  EXPECT_FALSE(race->isCan);
  EXPECT_EQ(race->Vertical, 0) << "the kart coasts";
  EXPECT_FLOAT_EQ(rig.wheels[0]->motorTorque, 0.0f);
  const float left = kc().gasoline;
  step(10);
  EXPECT_FLOAT_EQ(kc().gasoline, left) << "the tank is not drained further";

  kc().SetCoin();  // a coin does not cancel the end
  // The end is due 150 steps after the tank ran dry. 10 have passed already, so 139 more make 149
  // and the next step ends the race. The coin runs its own one-second timer, which must stay
  // separate from this one.
  step(139);
  EXPECT_FALSE(race->isWin);
  step(1);
  EXPECT_TRUE(race->isWin);
  EXPECT_TRUE(rig.panelVideo->activeSelf());
  EXPECT_TRUE(rig.bg->activeSelf());
}

TEST_F(RaceKartDriving, ACanisterWithinThreeSecondsOfAnEmptyTankSavesTheRace) {
  // Less than one step's use of 0.0003, so a single step empties the tank.
  kc().gasoline = 0.0001f;
  race->Vertical = 375;
  step(1);
  ASSERT_FALSE(race->isCan);
  step(100);
  enter(*rig.canisters[0]);
  // 200 steps, or 4 s, have now passed since the tank ran dry. The end due after 3 s would have
  // shown by this time had the canister not cancelled it.
  step(100);
  EXPECT_FALSE(race->isWin);
  EXPECT_TRUE(race->isCan);
  EXPECT_FALSE(rig.panelVideo->activeSelf());
}

// Toward an arrow the angle covers 14% of the remaining distance per step: 0 to 15 gives 2.1, and
// 14 to 15 gives 14.14. Toward zero it keeps 70%, so 10 gives 7. Below 0.01 in size it becomes 0,
// while exactly 0.01 still eases to 0.007.
TEST_F(RaceKartDriving, SteeringEasesTowardTheArrowAndSettlesToExactlyZero) {
  struct Case {
    float start;
    std::int32_t target;
    float after;
  } cases[] = {
      {0, 15, 2.1f},    {0, -15, -2.1f},      {14, 15, 14.14f},   {10, 0, 7},
      {-10, 0, -7},     {0.0099f, 0, 0},      {-0.0099f, 0, 0},   {0.01f, 0, 0.007f},
  };
  for (const Case& c : cases) {
    kc().Horizontal = c.start;
    race->HorizontalInt = c.target;
    step();
    EXPECT_NEAR(kc().Horizontal, c.after, 1e-5f) << c.start << " toward " << c.target;
    EXPECT_FLOAT_EQ(rig.wheels[0]->steerAngle, kc().Horizontal);
    EXPECT_FLOAT_EQ(rig.wheels[1]->steerAngle, kc().Horizontal);
  }
  // The table compares with a tolerance, so the exact zero is checked separately.
  kc().Horizontal = 0.0099f;
  race->HorizontalInt = 0;
  step();
  EXPECT_EQ(kc().Horizontal, 0.0f) << "snapped, not eased";
}

TEST_F(RaceKartDriving, OnlyTheFrontWheelsDriveAndSteerAndEveryVisualWheelTurns) {
  race->Vertical = -375;
  race->HorizontalInt = 15;
  std::array<Vec3, 4> before;
  // Taken before driving, because the wheel pose also has a position that moves with the
  // suspension. Only its rotation may reach the visual wheel.
  for (std::size_t w = 0; w < 4; ++w) before[w] = rig.visuals[w]->transform().localPosition();
  step(5);
  for (std::size_t w = 0; w < 4; ++w) {
    const bool front = w < 2;
    EXPECT_FLOAT_EQ(rig.wheels[w]->motorTorque, front ? -375.0f : 0.0f) << w;
    EXPECT_EQ(rig.wheels[w]->steerAngle != 0, front) << w;
    EXPECT_FLOAT_EQ(rig.wheels[w]->brakeTorque, 0.0f);
    Vec3 pos;
    Quat rot;
    rig.wheels[w]->getWorldPose(pos, rot);
    EXPECT_LT(angleBetween(rig.visuals[w]->transform().rotation(), rot), 0.01f) << w;
    EXPECT_EQ(rig.visuals[w]->transform().localPosition(), before[w]) << "visual wheels keep their place";
  }
}

// The angle is 50 times the tilt, held within 20 degrees: 0.1 gives 5 and 1.0 gives 20. The arrow
// command stays at 0, so the next physics step first eases the angle to 70% and applies that to
// the wheels, after which the frame writes the full tilt angle again.
TEST_F(RaceKartDriving, TiltWritesTheSteerAngleEachFrameWithinTwentyDegrees) {
  kc().isAcceleration = true;
  struct Case {
    float x;
    float angle;
  } cases[] = {{0.1f, 5}, {-0.2f, -10}, {1.0f, 20}, {-3.0f, -20}};
  for (const Case& c : cases) {
    world.input().acceleration.x = c.x;
    step();
    EXPECT_FLOAT_EQ(kc().Horizontal, c.angle) << c.x;
    step();
    EXPECT_NEAR(rig.wheels[0]->steerAngle, 0.7f * c.angle, 1e-4f) << "eased once before it is applied";
  }
  // The last case left -20, and one easing makes it -14. The tilt of 0.3 would have written 15.
  race->isWin = true;
  world.input().acceleration.x = 0.3f;
  step();
  EXPECT_NEAR(kc().Horizontal, -14.0f, 1e-4f) << "no tilt once the race is over: only the easing";
}

// Speed is 4 times the units, at most 220, and the needle angle is 106 - 0.95 * km/h: 40 gives 68
// and 220 gives -103. The text drops the fraction, so 49.9996 reads "49", while the needle uses
// the unrounded speed.
TEST_F(RaceKartDriving, SpeedIsCappedAndTheNeedleFollowsIt) {
  struct Case {
    float units;
    const char* text;
    float needle;
  } cases[] = {
      {0, "0", 106},       {10, "40", 68},         {12.4999f, "49", 106 - 0.95f * 49.9996f},
      {30, "120", -8},     {55, "220", -103},      {200, "220", -103},
  };
  for (const Case& c : cases) {
    setSpeed(c.units);
    step();
    EXPECT_EQ(rig.kmh->text, c.text) << c.units;
    EXPECT_LE(kc().velocity, 220.0f);
    EXPECT_LT(angleBetween(rig.needle->transform().localRotation(), eulerDegrees(0, 0, c.needle)), 0.05f) << c.units;
  }
}

// The order of the cases matters, since both the race's top speed and the record carry over. 40
// stays under the stored 50, 60 beats it, 55 changes neither, and 70.96 is cut to 70.
TEST_F(RaceKartDriving, TopSpeedIsSavedOnlyWhenItBeatsTheRecord) {
  store.setInt(saved::MaxSpeed, 50);
  struct Case {
    float units;
    std::int32_t raceTop;
    std::int32_t saved;
  } cases[] = {{10, 40, 50}, {15, 60, 60}, {13.75f, 60, 60}, {17.74f, 70, 70}};
  for (const Case& c : cases) {
    setSpeed(c.units);
    step();
    EXPECT_EQ(kc().MaxSpeed, c.raceTop) << c.units;
    EXPECT_EQ(store.getInt(saved::MaxSpeed), c.saved) << c.units;
  }
}

TEST_F(RaceKartDriving, EngineVolumesFollowSpeedAndTheSoundSetting) {
  setSpeed(25);  // 100 km/h
  step();
  // With the sound factor 0.5 this comes to 1.0 for the first engine and 0.725 for the second.
  EXPECT_FLOAT_EQ(rig.engine1->volume, 100 * 0.02f * 0.5f);
  EXPECT_FLOAT_EQ(rig.engine2->volume, 0.5f * (0.25f + 1.2f));
}

// 50 steps make a second and each step counts two hundredths: 4799 is 95 s and 49 steps, so
// "01:35:98". Minutes run on to 60 instead of turning into hours.
TEST(RaceClockText, ShowsMinutesSecondsAndEvenHundredths) {
  struct Case {
    std::int32_t steps;
    const char* text;
  } cases[] = {{0, "00:00:00"},     {1, "00:00:02"},     {49, "00:00:98"},    {50, "00:01:00"},
               {2999, "00:59:98"},  {3000, "01:00:00"},  {4799, "01:35:98"},  {180000, "60:00:00"}};
  for (const Case& c : cases) EXPECT_EQ(KartController::clockText(c.steps), c.text) << c.steps;
}

TEST_F(RaceKartDriving, ClockStartsThreeSecondsAfterCreationAndStopsWithTheRace) {
  // These 150 steps are the three-second wait. The clock takes its first tick on step 151.
  step(150);
  EXPECT_EQ(race->time, 0);
  EXPECT_EQ(rig.timer->text, "00:00:00");
  step(1);
  EXPECT_EQ(race->time, 1);
  EXPECT_EQ(rig.timer->text, "00:00:02");
  step(49);
  EXPECT_EQ(rig.timer->text, "00:01:00");
  race->isWin = true;
  step(20);
  EXPECT_EQ(race->time, 50);
  EXPECT_EQ(rig.timer->text, "00:01:00");
}

TEST_F(RaceKartDriving, TheClockEndsTheRaceAtOneHour) {
  // The clock has to be running before it is set close to the limit. 180000 steps of 0.02 s are
  // 3600 s.
  step(151);
  race->time = 179998;
  step();
  EXPECT_FALSE(race->isWin);
  step();
  EXPECT_EQ(race->time, 180000);
  EXPECT_EQ(rig.timer->text, "60:00:00");
  EXPECT_TRUE(race->isWin);
  EXPECT_TRUE(rig.panelVideo->activeSelf());
  step();
  EXPECT_EQ(race->time, 180000);
}

TEST_F(RaceKartDriving, WinShowsTheReviveOfferOnceOrTheResultsWhenTheOfferIsGone) {
  kc().Win();
  EXPECT_TRUE(rig.panelVideo->activeSelf());
  EXPECT_FALSE(rig.panelResults->activeSelf());
  EXPECT_TRUE(rig.bg->activeSelf());
  rig.panelVideo->setActive(false);
  rig.bg->setActive(false);
  kc().Win();
  EXPECT_FALSE(rig.panelVideo->activeSelf()) << "a second Win shows nothing";
  EXPECT_FALSE(rig.bg->activeSelf());

  // With the offer gone, Win falls back to the results panel. The step lets the removal take
  // effect, and isWin is cleared because a second Win would otherwise show nothing.
  world.destroy(*rig.panelVideo);
  step();
  race->isWin = false;
  kc().Win();
  EXPECT_TRUE(rig.panelResults->activeSelf());
  EXPECT_TRUE(rig.bg->activeSelf());
}

TEST_F(RaceKartDriving, CoinsRaiseThePitchUntilASecondPassesAndCountThisRace) {
  store.setInt(saved::MoneyPlay, 7);  // coins of an earlier race, not yet credited
  // The kart was built with an empty store, so its base is set by hand. The money text shows the
  // stored count minus this base: 10 - 7 = 3.
  kc().moneyPlay = 7;
  for (int n = 0; n < 3; ++n) {
    kc().SetCoin();
    step(20);
  }
  // Each coin adds 0.2, giving 1 + 3 * 0.2. 60 steps have passed since the first coin, so its own
  // second would already have reset the pitch.
  EXPECT_NEAR(rig.coin->pitch, 1.6f, 1e-5f);
  EXPECT_EQ(rig.coin->plays(), 3);
  EXPECT_EQ(store.getInt(saved::MoneyPlay), 10);
  EXPECT_EQ(rig.money->text, "3");
  step(29);
  EXPECT_NEAR(rig.coin->pitch, 1.6f, 1e-5f) << "the last coin restarted the second";
  step(1);
  EXPECT_FLOAT_EQ(rig.coin->pitch, 1.0f);
}

}  // namespace
}  // namespace kart::test
