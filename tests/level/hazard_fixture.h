#pragma once
// A small world for the hazards and props: a memory store, the race state, "Health", and a kart
// body "Kart" with its collider "Kart" directly under it, on a floor, with the physics running.
// One step() is one frame of 0.02 s and one physics step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/store/memory_store.h"
#include "race/health_controller.h"
#include "race/kart_controller.h"
#include "race/race_state.h"
#include "saved/saved_keys.h"

namespace kart::test {

// Angle in degrees between two rotations.
inline float angleOf(Quat a, Quat b) {
  const float d = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
  return glm::degrees(2.0f * std::acos(std::min(d, 1.0f)));
}

class HazardTest : public ::testing::Test {
 protected:
  HazardTest() {
    world.setStore(&store);
    store.setInt(saved::Sound, 100);
    physics = PhysicsWorld::create(world);
    race = &world.createObject("Race").addComponent<RaceState>();
    health = &world.createObject("Health").addComponent<HealthController>();
    SceneObject& floor = world.createObject("Floor");
    floor.transform().setPosition({0, -0.5f, 0});
    floor.addComponent<BoxCollider>().size = {400, 1, 400};
  }
  ~HazardTest() override {
    world.clear();
    physics.reset();
  }

  // The kart's body at `at`, resting; its collider "Kart" is the one contacts name.
  SceneObject& addKart(Vec3 at = {0, 0.5f, 0}, float mass = 1000) {
    auto body = std::make_unique<SceneObject>("Kart");
    body->transform().setPosition(at);
    kartBody = &body->addComponent<RigidBody>();
    kartBody->mass = mass;
    SceneObject& col = body->createChild("Kart");
    col.addComponent<BoxCollider>().size = {1.2f, 0.5f, 2.0f};
    kartCollider = col.getComponent<Collider>();
    kart = &world.add(std::move(body));
    return *kart;
  }

  void step(int n = 1) {
    for (int k = 0; k < n; ++k) world.runFrame(0.02);
  }
  void runSeconds(double s) { step(static_cast<int>(std::lround(s / 0.02))); }
  double now() const { return world.time().gameSeconds(); }

  MemoryStore store;
  World world;
  std::unique_ptr<PhysicsWorld> physics;
  RaceState* race = nullptr;
  HealthController* health = nullptr;
  SceneObject* kart = nullptr;
  RigidBody* kartBody = nullptr;
  Collider* kartCollider = nullptr;
};

}  // namespace kart::test
