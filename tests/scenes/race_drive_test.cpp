// Whole races: the kart's tuning on flat ground, and the built-in driver finishing a race.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/core/world.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/primitives.h"
#include "platform/store/memory_store.h"
#include "race/autopilot.h"
#include "race/buttons_controller.h"
#include "race/checkpoints_controller.h"
#include "race/kart_controller.h"
#include "race/race_state.h"
#include "saved/saved_keys.h"
#include "scenes/race_kart.h"
#include "scenes/race_scene.h"
#include "scenes/scene_catalog.h"

namespace kart {
namespace {

// The race kart alone on a wide flat floor, to measure it without a course in the way. It
// starts where the race starts, facing +x, and has 1,500 units of floor ahead.
class RaceKartOnFlatGround : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneRecipe flat;
    flat.name = "flat";
    // The stage runs when the scene is built, not here, so parts is filled only once SetUp has
    // flushed the load. It captures the fixture, which has to outlive the registry's use of the
    // recipe.
    flat.stages.push_back([this](SceneBuild& b) {
      b.root("Race").addComponent<RaceState>();
      SceneObject& floor = b.root("Floor");
      floor.addComponent<MeshCollider>().mesh = primitives::plane(3000, 3000, 60);
      race_scene::buildKart(b, parts);
    });
    registry.add(7, flat);
    // An empty scene to switch to, so that TearDown can unload the kart and floor.
    registry.add(8, SceneRecipe{"empty", {}});
    world.setStore(&store);
    world.setSceneRegistry(&registry);
    physics = PhysicsWorld::create(world);
    world.loadScene(7);
    // The load takes effect here, and the RaceState looked up next exists only afterwards.
    world.flushSceneLoad();
    race = world.service<RaceState>();
    step(50);  // settle on the suspension
  }
  void TearDown() override {
    world.loadScene(8);  // unload while the physics is still there
    world.flushSceneLoad();
    physics.reset();
  }
  void step(int n = 1) {
    for (int k = 0; k < n; ++k) world.runFrame(0.02);
  }
  // One unit per second counts as 4 km/h, so 90 km/h is a body speed of 22.5.
  float kmh() { return 4 * glm::length(parts.body->velocity()); }

  MemoryStore store;
  SceneRegistry registry;
  World world;
  std::unique_ptr<PhysicsWorld> physics;
  RaceParts parts;
  RaceState* race = nullptr;
};

TEST_F(RaceKartOnFlatGround, ReachesNinetyWithinSixSecondsAndTopsOutBetween100And130) {
  race->Vertical = KartController::kPedalTorque;
  int steps = 0;
  // The cap of 1000 steps is 20 s, so a kart that never reaches 90 ends the loop and fails the 6 s
  // limit, which is 300 steps.
  while (kmh() < 90 && steps < 1000) {
    step();
    ++steps;
  }
  const double toNinety = steps * 0.02;
  // Another 30 s at full pedal lets the speed level out; top is the speed at the end, not the
  // highest seen.
  step(1500);
  const float top = kmh();
  std::printf("0-90 km/h in %.2f s, top speed %.1f km/h\n", toNinety, top);
  EXPECT_LE(toNinety, 6.0);
  EXPECT_GE(top, 100.0f);
  EXPECT_LE(top, 130.0f);
}

TEST_F(RaceKartOnFlatGround, FullLockAtTopSpeedDoesNotRollIt) {
  race->Vertical = KartController::kPedalTorque;
  step(600);
  float lowest = 1;
  // Each lock is held for 6 s with the pedal still down, and going straight from one side to the
  // other throws the weight across.
  for (std::int32_t lock : {15, -15, 15}) {
    race->HorizontalInt = lock;
    for (int n = 0; n < 300; ++n) {
      step();
      lowest = std::min(lowest, parts.kart->transform().up().y);
    }
  }
  std::printf("lowest up.y at full lock and top speed: %.2f\n", lowest);
  // up.y is the cosine of the lean from upright: 1 is level, and 0.7 is about 45 degrees.
  EXPECT_GT(lowest, 0.7f) << "the kart stays on its wheels";
}

TEST(RaceWithAutopilot, FinishesThreeLapsFromAFreshStoreAndRecordsTheRace) {
  MemoryStore store;
  SceneRegistry registry;
  registerGameScenes(registry);
  World world;
  world.setStore(&store);
  world.setSceneRegistry(&registry);
  auto physics = PhysicsWorld::create(world);
  world.loadScene("race");
  world.flushSceneLoad();
  enableAutopilot(world);
  const RaceState& race = *world.service<RaceState>();

  std::vector<double> laps;
  int lastCircles = 0;
  std::int32_t lapStart = 0;
  // 400 s of race time at most, so a driver that gets stuck fails the checks below instead of
  // hanging the test.
  for (long frame = 0; frame < 50L * 400 && !world.quitRequested(); ++frame) {
    world.runFrame(0.02);
    if (race.circles != lastCircles) {
      lastCircles = race.circles;
      // The race clock counts steps of 0.02 s: a lap from 2000 to 4500 is 2500 steps, or 50 s.
      laps.push_back((race.time - lapStart) / 50.0);
      lapStart = race.time;
    }
  }
  for (std::size_t i = 0; i < laps.size(); ++i) std::printf("lap %zu: %.2f s\n", i + 1, laps[i]);
  std::printf("race clock %.2f s, coins %d\n", race.time / 50.0, store.getInt(saved::MoneyPlay));

  EXPECT_TRUE(world.quitRequested()) << "the driver asks to quit once the race is over";
  ASSERT_EQ(race.circles, 3);
  EXPECT_EQ(store.getInt(saved::Races), 1);
  EXPECT_EQ(store.getInt(saved::Diamond), 1);
  EXPECT_EQ(store.getInt(saved::Checkpoints), 41);
  // The record is in whole seconds, rounded down: 7430 steps store 148.
  EXPECT_EQ(store.getInt(saved::MinTime), race.time / 50);
  EXPECT_GE(store.getInt(saved::MoneyPlay), 41);
  EXPECT_LE(race.time, 300 * 50) << "a finish within 300 s";
  // physics is declared after world and so destroyed before it; the race's bodies have to be
  // unloaded first.
  world.loadScene(kMenuScene);
  world.flushSceneLoad();
}

}  // namespace
}  // namespace kart
