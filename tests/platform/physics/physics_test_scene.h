#pragma once
// Scenes shared by the physics tests and benchmarks: a world with physics installed, a flat
// ground, the reference kart and a test track.
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/wheel_collider.h"
#include "platform/physics/wheel_def.h"

namespace kart::physics_test {

// The reference kart. The race scene copies these numbers.
struct KartPhysicsTuning {
  float mass = 200;                        // kg
  Vec3 bodySize{1.2f, 0.5f, 2.0f};         // chassis box, m
  Vec3 centerOfMass{0.0f, -0.35f, 0.05f};  // low and a little forward: it must not flip
  float drag = 0.42f;                      // bounds the top speed: about 29.6 m/s at full torque
  float angularDrag = 1.0f;
  float wheelX = 0.6f, wheelFrontZ = 0.75f, wheelRearZ = -0.75f, wheelY = 0.0f;  // mounts
  // Grip 1.5 g: at full throttle with 15 degrees of steering it circles on about 24 m.
  WheelDef wheel{.radius = 0.3f, .suspensionStiffness = 40, .rollInfluence = 0.05f};
  float driveTorque = 375;  // N·m on each driven (front) wheel
};

inline MeshPtr flatGroundMesh(float halfSize, int cells) {
  auto m = std::make_shared<Mesh>();
  m->name = "ground";
  const float step = 2 * halfSize / static_cast<float>(cells);
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x)
      m->positions.push_back({-halfSize + step * static_cast<float>(x), 0, -halfSize + step * static_cast<float>(z)});
  auto at = [cells](int x, int z) { return static_cast<std::uint32_t>(z * (cells + 1) + x); };
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x)
      for (std::uint32_t i : {at(x, z), at(x, z + 1), at(x + 1, z), at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)})
        m->indices.push_back(i);
  return m;
}

// A world with physics, stepped one physics step (0.02 s) per frame.
struct PhysicsScene {
  World world;
  std::unique_ptr<PhysicsWorld> physics = PhysicsWorld::create(world);

  void steps(int n) {
    for (int i = 0; i < n; ++i) world.runFrame(0.02);
  }
  SceneObject& ground(float halfSize = 1000, int cells = 80) {
    SceneObject& g = world.createObject("Ground");
    g.addComponent<MeshCollider>().mesh = flatGroundMesh(halfSize, cells);
    return g;
  }
  SceneObject& box(const std::string& name, Vec3 position, Vec3 size, bool trigger = false) {
    SceneObject& o = world.createObject(name);
    o.transform().setPosition(position);
    auto& c = o.addComponent<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    return o;
  }
};

struct TestKart {
  SceneObject* object = nullptr;
  RigidBody* body = nullptr;
  std::array<WheelCollider*, 4> wheels{};  // front left, front right, rear left, rear right
  KartPhysicsTuning tuning;

  // Motor torque on each front wheel, N·m.
  void drive(float torque) { wheels[0]->motorTorque = wheels[1]->motorTorque = torque; }
  void steer(float degrees) { wheels[0]->steerAngle = wheels[1]->steerAngle = degrees; }
  Vec3 position() const { return object->transform().position(); }
  float speed() const { return glm::length(body->velocity()); }
  // Forward speed, negative when reversing.
  float forwardSpeed() const { return glm::dot(body->velocity(), object->transform().forward()); }
  // Heading about +y in degrees, 0 along +z, growing toward +x.
  float heading() const {
    Vec3 f = object->transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
  float upright() const { return object->transform().up().y; }
};

inline TestKart buildKart(World& world, Vec3 position, const KartPhysicsTuning& t = {}) {
  TestKart k;
  k.tuning = t;
  SceneObject& o = world.createObject("Kart");
  o.transform().setPosition(position);
  k.object = &o;
  k.body = &o.addComponent<RigidBody>();
  k.body->mass = t.mass;
  k.body->centerOfMass = t.centerOfMass;
  k.body->drag = t.drag;
  k.body->angularDrag = t.angularDrag;
  SceneObject& shell = o.createChild("Chassis");
  shell.addComponent<BoxCollider>().size = t.bodySize;
  const std::array<Vec3, 4> mounts{Vec3(-t.wheelX, t.wheelY, t.wheelFrontZ), Vec3(t.wheelX, t.wheelY, t.wheelFrontZ),
                                   Vec3(-t.wheelX, t.wheelY, t.wheelRearZ), Vec3(t.wheelX, t.wheelY, t.wheelRearZ)};
  for (std::size_t i = 0; i < 4; ++i) {
    SceneObject& w = o.createChild("Wheel" + std::to_string(i));
    w.transform().setLocalPosition(mounts[i]);
    k.wheels[i] = &addWheel(w, t.wheel);
  }
  return k;
}

// A closed oval of 200 static barrier boxes and 30 trigger gates over a flat mesh ground.
inline void buildTestTrack(PhysicsScene& s) {
  s.ground();
  constexpr int kBarriers = 200, kGates = 30;
  constexpr float kRadius = 60, kWidth = 14;
  for (int i = 0; i < kBarriers; ++i) {
    float a = 6.2831853f * static_cast<float>(i / 2) / (kBarriers / 2);
    float r = i % 2 == 0 ? kRadius - kWidth : kRadius + kWidth;
    SceneObject& b = s.box("Barrier" + std::to_string(i), {r * std::sin(a), 0.5f, r * std::cos(a)}, {3, 1, 1});
    b.transform().setRotation(angleAxisDegrees(glm::degrees(a), {0, 1, 0}));
  }
  for (int i = 0; i < kGates; ++i) {
    float a = 6.2831853f * static_cast<float>(i) / kGates;
    SceneObject& g = s.box("Gate" + std::to_string(i), {kRadius * std::sin(a), 1.5f, kRadius * std::cos(a)},
                           {1, 3, 2 * kWidth}, true);
    g.transform().setRotation(angleAxisDegrees(glm::degrees(a), {0, 1, 0}));
  }
}

}  // namespace kart::physics_test
