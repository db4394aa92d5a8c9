#pragma once
// The race scene built into a world with a memory store and the physics, for the tests that look
// at what the scene builders made. The scene is unloaded while the physics is still there.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/store/memory_store.h"
#include "scenes/scene_catalog.h"

namespace kart::test {

class RaceSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerGameScenes(registry);
    world.setStore(&store);
    world.setSceneRegistry(&registry);
    physics = PhysicsWorld::create(world);
    ASSERT_TRUE(world.loadScene("race"));
    world.flushSceneLoad();
  }
  void TearDown() override {
    world.loadScene(kMenuScene);
    world.flushSceneLoad();
    physics.reset();
  }

  MemoryStore store;
  SceneRegistry registry;
  World world;
  std::unique_ptr<PhysicsWorld> physics;
};

}  // namespace kart::test
