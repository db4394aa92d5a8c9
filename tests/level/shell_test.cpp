// Shells: the scattered aim point, the flight, the 0.2 s fuse, and what a hit does: a quarter of
// the health unless protected, the vibration unless switched off, and the push either way.
#include <gtest/gtest.h>

#include "hazard_fixture.h"
#include "level/shell.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/render_components.h"

namespace kart::test {
namespace {

class ShellTest : public HazardTest {
 protected:
  // A shell as the scene's template builds it: trigger, sound, two visible parts, the explosion.
  Shell& fire(Vec3 from, std::uint32_t seed = 1) {
    Template t = [seed](SceneObject& s) {
      s.setName("Shell");
      auto& c = s.addComponent<SphereCollider>();
      c.isTrigger = true;
      c.radius = 0.3f;
      s.addComponent<AudioSource>();
      s.addComponent<Shell>().seed = seed;
      s.createChild("Body").addComponent<MeshRenderer>();
      s.createChild("Tracer").addComponent<MeshRenderer>();
      SceneObject& blast = s.createChild("Explosion");
      blast.addComponent<ParticleSystem>().effect = "explosion";
      blast.setActive(false);
    };
    shellObject = &world.instantiate(t, from, identityRotation());
    return *shellObject->getComponent<Shell>();
  }
  AudioSource& blastSound() { return *shellObject->getComponent<AudioSource>(); }
  SceneObject* explosion() { return shellObject->findChild("Explosion"); }

  SceneObject* shellObject = nullptr;
};

TEST_F(ShellTest, AimIsScatteredByAtMostATenthOfTheDistanceAlongEachHorizontalAxis) {
  addKart({0, 0.5f, 0});
  kartBody->setKinematic(true);  // stands still at the point aimed at
  float spreadX = 0, spreadZ = 0;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    const Vec3 from(30, 4, 40);  // 50.1 away
    Shell& s = fire(from, seed);
    step();
    const Vec3 d = s.aimPoint() - kart->transform().position();
    const float limit = 0.1f * glm::distance(from, kart->transform().position()) + 1e-3f;
    EXPECT_LE(std::abs(d.x), limit);
    EXPECT_LE(std::abs(d.z), limit);
    EXPECT_FLOAT_EQ(d.y, 0);
    spreadX = std::max(spreadX, std::abs(d.x));
    spreadZ = std::max(spreadZ, std::abs(d.z));
    world.destroy(*shellObject);
  }
  EXPECT_GT(spreadX, 2.5f) << "the scatter is used, not a fixed aim";
  EXPECT_GT(spreadZ, 2.5f);
}

TEST_F(ShellTest, AMissExplodesOnceAtItsAimPointAfterTheFuseAndIsGoneASecondLater) {
  addKart({0, 0.5f, 0});
  Shell& s = fire({0, 3, 30});
  step();
  const Vec3 aim = s.aimPoint();
  kart->transform().setPosition({50, 0.5f, 0});  // out of the way: nothing to hit
  runSeconds(0.16);
  EXPECT_FALSE(s.exploded());
  EXPECT_FALSE(explosion()->activeSelf());
  step(3);
  ASSERT_TRUE(s.exploded());
  EXPECT_LT(glm::distance(shellObject->transform().position(), aim), 0.5f) << "at or near it";
  EXPECT_TRUE(explosion()->activeSelf());
  EXPECT_EQ(explosion()->getComponent<ParticleSystem>()->plays(), 1);
  EXPECT_EQ(blastSound().plays(), 1);
  step();
  EXPECT_EQ(shellObject->childCount(), 1u) << "the visible parts are removed";
  runSeconds(0.5);
  EXPECT_EQ(blastSound().plays(), 1);
  EXPECT_EQ(race->hits, 0);
  EXPECT_NE(world.find("Shell"), nullptr);
  runSeconds(0.6);
  EXPECT_EQ(world.find("Shell"), nullptr);
}

struct HitCase {
  const char* what;
  bool canImpact;
  int vibrationSetting;
  float healthBefore;
  float healthAfter;
  int vibrations;
};

class ShellHit : public ShellTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(ShellHit, CostsAQuarterUnlessProtectedVibratesUnlessOffAndAlwaysPushes) {
  const HitCase& c = GetParam();
  addKart({0, 0.5f, 0});
  step(10);  // settled on the floor
  race->isCanImpact = c.canImpact;
  store.setInt(saved::Vibration, c.vibrationSetting);
  Shell& s = fire({0, 0.5f, 6});
  step();
  health->health = c.healthBefore;
  world.deliverTriggerEnter(*shellObject, *kartCollider);
  EXPECT_FLOAT_EQ(health->health, c.healthAfter);
  EXPECT_EQ(world.device().vibrations, c.vibrations);
  EXPECT_EQ(race->hits, 1);
  EXPECT_TRUE(s.exploded());

  // A second touch and the fuse change nothing: one explosion, one hit.
  world.deliverTriggerEnter(*shellObject, *kartCollider);
  step();
  // Thrown up and away from the aim point (1000 kg: 1.4 m/s up, 2.4 m/s away, less a step of gravity).
  const Vec3 v = kartBody->velocity();
  const Vec3 away = kart->transform().position() - s.aimPoint();
  EXPECT_GT(v.y, 1.0f);
  EXPECT_GT(glm::dot(Vec3(v.x, 0, v.z), glm::normalize(Vec3(away.x, 0, away.z))), 1.5f);
  EXPECT_GT(glm::length(kartBody->angularVelocity()), 0.1f);
  runSeconds(0.4);
  EXPECT_EQ(race->hits, 1);
  EXPECT_EQ(blastSound().plays(), 1);
  EXPECT_EQ(world.device().vibrations, c.vibrations);
  EXPECT_NEAR(health->health, c.healthAfter, 0.002f);  // regeneration only
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShellHit,
    ::testing::Values(HitCase{"unprotected", true, 0, 1.0f, 0.75f, 1},
                      HitCase{"protected", false, 0, 1.0f, 1.0f, 1},
                      HitCase{"vibration off", true, 1, 1.0f, 0.75f, 0},
                      HitCase{"protected, vibration off", false, 1, 0.5f, 0.5f, 0},
                      HitCase{"last quarter ends the race", true, 0, 0.25f, 0.0f, 1}));

TEST_F(ShellTest, OnlyTheKartSetsItOff) {
  addKart({0, 0.5f, 0});
  Shell& s = fire({0, 0.5f, 6});
  step();
  SceneObject& other = world.createObject("Coin");
  world.deliverTriggerEnter(*shellObject, other.addComponent<SphereCollider>());
  EXPECT_FALSE(s.exploded());
  EXPECT_EQ(race->hits, 0);
}

}  // namespace
}  // namespace kart::test
