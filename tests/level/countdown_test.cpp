// The start countdown: its timeline in game time, ticks, backdrop and confetti.
#include "level/countdown.h"
#include "race_fixture.h"

namespace kart::test {
namespace {

// Builds the countdown but runs no frame, so a test can still change the stored sound volume
// before its own first step.
class CountdownTest : public RaceTest {
 protected:
  void SetUp() override {
    bg = &hud("BG");
    confetti = &hudWith<ParticleSystem>("Confetti");
    auto root = std::make_unique<SceneObject>("Countdown");
    tick = &root->addComponent<AudioSource>();
    countdown = &root->addComponent<Countdown>();
    countdown->GO = &hudWith<UiText>("GO");
    countdown->GO_shadow = &hudWith<UiText>("GO_shadow");
    store.setInt(saved::Sound, 60);
    object = &world.add(std::move(root));
  }
  std::string shown() const { return countdown->GO->text; }

  SceneObject* bg = nullptr;
  ParticleSystem* confetti = nullptr;
  AudioSource* tick = nullptr;
  Countdown* countdown = nullptr;
  SceneObject* object = nullptr;
};

TEST_F(CountdownTest, ThreeTwoOneGoWithThreeTicksThenItIsGone) {
  // Fifty steps of 0.02 s make one second. The rows at 49 and 50, and at 149 and 150, stand on
  // both sides of a change and so catch one that comes a single step early or late.
  struct Moment {
    int steps;  // physics steps of 0.02 s since the first frame
    const char* text;
    int ticks;
    bool backdrop;
  } timeline[] = {{0, "3", 0, true}, {49, "3", 0, true}, {50, "2", 1, true}, {100, "1", 2, true}, {149, "1", 2, true},
                  {150, "GO!", 3, false}, {199, "GO!", 3, false}};
  step();  // the first frame
  // The stored volume is a percentage: 60 becomes 0.6.
  EXPECT_FLOAT_EQ(tick->volume, 0.6f);
  int at = 0;
  for (const Moment& m : timeline) {
    // The table counts from the first frame, so only the difference is stepped: from 49 to 50 that
    // is one step.
    step(m.steps - at);
    at = m.steps;
    EXPECT_EQ(shown(), m.text) << m.steps;
    EXPECT_EQ(countdown->GO_shadow->text, m.text);
    EXPECT_EQ(tick->plays(), m.ticks) << m.steps;
    EXPECT_EQ(bg->activeSelf(), m.backdrop) << m.steps;
    EXPECT_EQ(confetti->plays(), m.backdrop ? 0 : 1);
  }
  EXPECT_EQ(tick->plays(), 3) << "not four: the countdown goes before another second";
  const Ref<SceneObject> countdownObject(object);
  // This is step 200, so the countdown leaves exactly 4 s after its first frame.
  step(1);
  EXPECT_FALSE(countdownObject);
  step(200);
  EXPECT_EQ(confetti->plays(), 1);
}

TEST_F(CountdownTest, APauseHoldsItAndSoundZeroSilencesTheTicks) {
  store.setInt(saved::Sound, 0);
  step();
  EXPECT_FLOAT_EQ(tick->volume, 0);
  // 75 steps are 1.5 s, the middle of the "2". The pause would cover 10 s, and the 75 steps after
  // it complete the 3 s at which "GO!" appears.
  step(75);
  world.setTimeScale(0);
  step(500);
  EXPECT_EQ(shown(), "2");
  world.setTimeScale(1);
  step(75);
  EXPECT_EQ(shown(), "GO!");
}

}  // namespace
}  // namespace kart::test
