// Health: the damage entry, the trailing background bar, regeneration and healing fields.
#include "race/health_field.h"
#include "race_fixture.h"

namespace kart::test {
namespace {

class RaceHealth : public RaceTest {
 protected:
  void SetUp() override { buildKart(); }
  HealthController& hc() { return *rig.health; }
  // The tests read the trailing bar only through this, as the fraction shown on screen.
  float bg() const { return rig.healthBarBG->fillAmount; }
};

TEST_F(RaceHealth, DamageAndHealingStayWithinZeroAndOneAndZeroEndsTheRace) {
  struct Case {
    float start, damage, health, bgNow;
    bool ends;
  } cases[] = {
      {1, 0.25f, 0.75f, 1, false}, {0.8f, -0.4f, 1, 0.8f, false}, {0.5f, -1, 1, 0.5f, false},
      {0.25f, 0.25f, 0, 0, true},  {0.2f, 0.25f, 0, 0, true},     {0.1f, 0.05f, 0.05f, 0.1f, false},
  };
  for (const Case& c : cases) {
    // Win shows nothing while isWin is still set, so each case needs a cleared flag and a hidden
    // panel.
    race->isWin = false;
    rig.panelVideo->setActive(false);
    hc().health = c.start;
    hc()._HealthController(c.damage);
    EXPECT_FLOAT_EQ(hc().health, c.health) << c.start << " - " << c.damage;
    EXPECT_FLOAT_EQ(rig.healthBar->fillAmount, c.health);
    EXPECT_FLOAT_EQ(bg(), c.bgNow);
    EXPECT_EQ(race->isWin, c.ends);
    EXPECT_EQ(rig.panelVideo->activeSelf(), c.ends) << "the race ends through Win";
  }
}

TEST_F(RaceHealth, TheBackgroundBarWaitsASecondThenDrainsToTheNewLevel) {
  hc()._HealthController(0.25f);
  // 49 steps are 0.98 s. The 50th completes the second and already takes the first drain of 1.7 *
  // 0.02 = 0.034.
  step(49);
  EXPECT_FLOAT_EQ(bg(), 1.0f);
  step(1);
  EXPECT_NEAR(bg(), 1 - 1.7f * 0.02f, 1e-5f);
  step(3);
  EXPECT_NEAR(bg(), 1 - 4 * 1.7f * 0.02f, 1e-5f);
  // These reach step 63. Step 57 leaves 1 - 8 * 0.034 = 0.728, step 58 copies the health of that
  // moment, 0.7529, and the bar then stays there while health keeps growing.
  step(10);
  // Eight drains took it below the regenerating health; the frame after, it took that level.
  EXPECT_NEAR(bg(), 0.75f + 58 * 0.00005f, 1e-5f);
  EXPECT_LE(bg(), hc().health);
}

TEST_F(RaceHealth, ASecondHitRestartsTheBackgroundBarFromTheLevelBeforeIt) {
  hc()._HealthController(0.25f);
  step(25);
  // 25 steps of regeneration make this 0.75125. The first hit's second would run out 25 steps
  // after the second hit, well within the 49 steps checked below.
  const float before = hc().health;
  hc()._HealthController(0.25f);
  EXPECT_FLOAT_EQ(bg(), before);
  step(49);
  EXPECT_FLOAT_EQ(bg(), before) << "the first hit's drain was cancelled";
  step(1);
  EXPECT_LT(bg(), before);
}

TEST_F(RaceHealth, AfterAHealTheBackgroundBarJumpsUpASecondLater) {
  hc().health = 0.8f;
  hc()._HealthController(-0.4f);
  EXPECT_FLOAT_EQ(hc().health, 1.0f);
  step(49);
  EXPECT_FLOAT_EQ(bg(), 0.8f);
  // The bar is below health here, so there is nothing to drain and a single step takes it to 1.
  step(1);
  EXPECT_FLOAT_EQ(bg(), 1.0f);
}

TEST_F(RaceHealth, RegeneratesEveryStepUntilFullAlsoAfterTheRaceEnded) {
  hc()._HealthController(1);
  ASSERT_TRUE(race->isWin);
  step(100);
  EXPECT_NEAR(hc().health, 0.005f, 1e-6f);
  EXPECT_FLOAT_EQ(rig.healthBar->fillAmount, hc().health);
  // Fullness is tested before the gain is added: 0.99999 + 0.00005 gives 1.00004, and from there
  // nothing more is added.
  hc().health = 0.99999f;
  step();
  EXPECT_GT(hc().health, 1.0f) << "at most one step's gain above full";
  const float top = hc().health;
  step(10);
  EXPECT_FLOAT_EQ(hc().health, top);
}

class RaceHealingField : public RaceHealth {
 protected:
  void SetUp() override {
    // rig.health must exist before the field can point at it, and the field joins the world only
    // once its references are set.
    RaceHealth::SetUp();
    auto o = std::make_unique<SceneObject>("HealthField");
    o->addComponent<BoxCollider>().isTrigger = true;
    vfx = &o->addComponent<ParticleSystem>();
    field = &o->addComponent<HealthField>();
    field->VFX_Health = vfx;
    field->healthController = rig.health;
    fieldObject = &world.add(std::move(o));
  }
  void kartIn() { world.deliverTriggerEnter(*fieldObject, *rig.collider->getComponent<Collider>()); }
  void kartOut() { world.deliverTriggerExit(*fieldObject, *rig.collider->getComponent<Collider>()); }

  ParticleSystem* vfx = nullptr;
  HealthField* field = nullptr;
  SceneObject* fieldObject = nullptr;
};

TEST_F(RaceHealingField, HealsInsideOnTopOfRegenerationAndReplaysTheEffectEachSecond) {
  hc().health = 0.5f;
  // 0.3 differs from every health level reached here, so a write to the background bar would show.
  rig.healthBarBG->fillAmount = 0.3f;
  kartIn();
  EXPECT_EQ(vfx->plays(), 1) << "played at once";
  kartIn();
  EXPECT_EQ(vfx->plays(), 1) << "already healing";
  step(50);
  EXPECT_NEAR(hc().health, 0.5f + 50 * (0.001f + 0.00005f), 1e-4f);
  EXPECT_FLOAT_EQ(rig.healthBar->fillAmount, hc().health);
  EXPECT_FLOAT_EQ(bg(), 0.3f) << "the background bar is not touched";
  EXPECT_EQ(vfx->plays(), 2);

  kartOut();
  const float left = hc().health;
  step(100);
  EXPECT_EQ(vfx->plays(), 2) << "stopped at once";
  EXPECT_NEAR(hc().health, left + 100 * 0.00005f, 1e-5f);
  kartIn();
  EXPECT_EQ(vfx->plays(), 3) << "re-entering plays at once";
}

TEST_F(RaceHealingField, OnlyTheKartCountsAndFullHealthIsNotRaised) {
  SceneObject& other = world.createObject("Coin");
  Collider& c = other.addComponent<BoxCollider>();
  hc().health = 0.5f;
  world.deliverTriggerEnter(*fieldObject, c);
  step(10);
  EXPECT_EQ(vfx->plays(), 0);
  EXPECT_NEAR(hc().health, 0.5f + 10 * 0.00005f, 1e-6f);

  hc().health = 1;
  kartIn();
  step(10);
  EXPECT_FLOAT_EQ(hc().health, 1.0f);
}

TEST_F(RaceHealingField, TurnsThreeDegreesASecondAboutItsVerticalAxis) {
  runSeconds(10);
  EXPECT_NEAR(fieldObject->transform().eulerAngles().y, 30.0f, 0.01f);
}

}  // namespace
}  // namespace kart::test
