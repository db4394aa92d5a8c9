// Rigid bodies: falling and resting, forces, kinematic switching, teleports and the pose
// written back to the transform.
#include <gtest/gtest.h>

#include "physics_test_scene.h"
#include "platform/physics/rigid_body_2d.h"
#include "platform/physics/sphere_collider.h"

namespace kart::physics_test {
namespace {

// Drives rigid bodies through a PhysicsScene and checks what comes back through two channels: the
// object's transform and the body's own velocities. The usual path is to build a crate, step the
// simulation in 0.02 s steps, then compare the pose with hand-worked physics. The scene's world
// holds the objects, so the pointers kept here are good only while the scene lives and the object
// is not destroyed. The last two tests use a bare World and runFrame instead, to cover components
// that run without a physics world.
struct Crate {
  SceneObject* object;
  RigidBody* body;
};

// The default mass of 2 is what the expected values in the force table are worked out for. The
// collider keeps its default size, a unit cube, so a crate lying flat on a floor whose top is at y
// = 0 has its origin at 0.5.
Crate crate(PhysicsScene& s, Vec3 at, float mass = 2) {
  SceneObject& o = s.world.createObject("Crate");
  o.transform().setPosition(at);
  RigidBody& rb = o.addComponent<RigidBody>();
  rb.mass = mass;
  o.addComponent<BoxCollider>();
  return {&o, &rb};
}

TEST(PhysicsBodies, FallsAndComesToRestOnTheGround) {
  PhysicsScene s;
  s.box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  Crate c = crate(s, {0, 5, 0});
  // 25 steps are 0.5 s, a free fall of about 1.23 m to y = 3.77 at roughly -4.9 m/s, so both
  // limits leave room for the integration method.
  s.steps(25);
  EXPECT_LT(c.object->transform().position().y, 4.0f) << "the transform follows the falling body";
  EXPECT_LT(c.body->velocity().y, -3.0f);
  s.steps(150);
  EXPECT_NEAR(c.object->transform().position().y, 0.5f, 0.03f);
  EXPECT_LT(glm::length(c.body->velocity()), 0.05f);
  EXPECT_NEAR(c.object->transform().up().y, 1.0f, 1e-3f);
}

// The object's transform is its origin, not the centre of mass the body turns about.
TEST(PhysicsBodies, CentreOfMassOffsetLeavesTheObjectWhereItsShapeIs) {
  PhysicsScene s;
  s.box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  Crate c = crate(s, {0, 2, 0});
  // At rest the centre of mass lies at 0.5 - 0.4 = 0.1. Writing that point back as the object's
  // position would fail the check below.
  c.body->centerOfMass = {0, -0.4f, 0};
  s.steps(150);
  EXPECT_NEAR(c.object->transform().position().y, 0.5f, 0.03f);
}

struct ForceCase {
  const char* name;
  ForceMode mode;
  bool relative;
  float expectedDvx;  // for 10 units along +x on a 2 kg body
};

// Each case gets its own scene, high up and with no floor, so no contact or earlier push can alter
// the x velocity. Gravity acts only along y and drops out of the comparison.
TEST(PhysicsBodies, ForceModesChangeVelocityAsDocumented) {
  const ForceCase cases[] = {
      {"force acts over one step", ForceMode::Force, false, 10.0f / 2 * 0.02f},
      {"acceleration ignores mass", ForceMode::Acceleration, false, 10.0f * 0.02f},
      {"impulse at once", ForceMode::Impulse, false, 10.0f / 2},
      {"velocity change at once", ForceMode::VelocityChange, false, 10.0f},
      {"relative force in body axes", ForceMode::Force, true, 10.0f / 2 * 0.02f},
  };
  for (const ForceCase& k : cases) {
    SCOPED_TRACE(k.name);
    PhysicsScene s;
    Crate c = crate(s, {0, 50, 0});
    if (k.relative) c.object->transform().setRotation(angleAxisDegrees(90, {0, 1, 0}));  // +z now points to +x
    s.steps(1);
    float before = c.body->velocity().x;
    if (k.relative)
      c.body->addRelativeForce({0, 0, 10}, k.mode);
    else
      c.body->addForce({10, 0, 0}, k.mode);
    s.steps(1);
    EXPECT_NEAR(c.body->velocity().x - before, k.expectedDvx, 1e-4f);
    // A force that was not cleared after its step would add the same amount again, 0.2 instead of
    // 0.1 in the first case.
    s.steps(1);
    EXPECT_NEAR(c.body->velocity().x - before, k.expectedDvx, 1e-4f) << "a force lasts one step only";
  }
}

TEST(PhysicsBodies, TorqueImpulseSpinsAboutTheAxis) {
  PhysicsScene s;
  Crate c = crate(s, {0, 50, 0});
  // VelocityChange bypasses the inertia, so the request is directly 1 rad/s.
  c.body->addTorque({0, 1, 0}, ForceMode::VelocityChange);
  s.steps(1);
  EXPECT_NEAR(c.body->angularVelocity().y, 1.0f, 0.01f);
  // Eleven steps at 1 rad/s give 0.22 rad, about 12.6 degrees, well over the limit.
  s.steps(10);
  EXPECT_GT(c.object->transform().eulerAngles().y, 5.0f) << "positive about +y turns toward +x";
}

TEST(PhysicsBodies, KinematicHoldsItsPlaceAndFallsWhenMadeDynamic) {
  PhysicsScene s;
  s.box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  Crate c = crate(s, {0, 3, 0});
  c.body->setKinematic(true);
  s.steps(50);
  EXPECT_FLOAT_EQ(c.object->transform().position().y, 3.0f);
  // Scripted motion: it follows its transform.
  c.object->transform().setPosition({2, 3, 0});
  s.steps(1);
  EXPECT_FLOAT_EQ(c.object->transform().position().x, 2.0f);
  EXPECT_NEAR(c.body->velocity().x, 100.0f, 1.0f) << "2 m in one step";

  // The 100 m/s derived from the scripted jump must not survive the switch: kept for the next 25
  // steps, it would carry the crate some 50 m along x.
  c.body->setKinematic(false);
  s.steps(25);
  float y = c.object->transform().position().y;
  EXPECT_LT(y, 2.0f);
  EXPECT_GT(y, 0.4f);
  EXPECT_NEAR(c.object->transform().position().x, 2.0f, 0.01f) << "it falls from where it was, at rest";

  c.body->setKinematic(true);
  s.steps(25);
  EXPECT_FLOAT_EQ(c.object->transform().position().y, y);
  c.body->setKinematic(false);
  s.steps(150);
  EXPECT_NEAR(c.object->transform().position().y, 0.5f, 0.03f);
}

TEST(PhysicsBodies, TeleportKeepsTheVelocity) {
  PhysicsScene s;
  Crate c = crate(s, {0, 100, 0});
  c.body->setVelocity({5, 0, 0});
  s.steps(1);
  // The new position replaces the simulated one, and the next step moves on from there: 50 + 5 *
  // 0.02 = 50.1.
  c.object->transform().setPosition({50, 100, 0});
  s.steps(1);
  EXPECT_NEAR(c.object->transform().position().x, 50.1f, 1e-3f);
  EXPECT_NEAR(c.body->velocity().x, 5.0f, 1e-4f);
}

TEST(PhysicsBodies, DestroyedBodyLeavesTheSimulation) {
  PhysicsScene s;
  s.box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  Crate doomed = crate(s, {0, 0.5f, 0});
  Crate other = crate(s, {0, 3, 0});
  // This step puts both crates into the simulation, so the destroy has a live body to remove. Had
  // it stayed behind, the second crate would come to rest on top of it at y = 1.5.
  s.steps(1);
  s.world.destroy(*doomed.object);
  s.steps(100);
  EXPECT_NEAR(other.object->transform().position().y, 0.5f, 0.03f) << "it falls through where the first one was";
  LineHit hit;
  ASSERT_TRUE(s.physics->linecast({0, 10, 0}, {0, -10, 0}, hit));
  EXPECT_EQ(hit.object, other.object);
}

// A body added to an object whose collider was static takes the collider along.
TEST(PhysicsBodies, ColliderAddedBeforeItsBodyMovesWithIt) {
  PhysicsScene s;
  SceneObject& o = s.box("Rock", {0, 20, 0}, {1, 1, 1});
  s.steps(5);
  EXPECT_EQ(o.transform().position().y, 20.0f);
  o.addComponent<RigidBody>();
  // After about 1.23 m of fall the top face is half a metre above the origin. A collider left
  // behind as a static one would still be hit at y = 20.5.
  s.steps(25);
  float y = o.transform().position().y;
  EXPECT_LT(y, 19.0f);
  LineHit hit;
  ASSERT_TRUE(s.physics->linecast({0, 30, 0}, {0, 0, 0}, hit));
  EXPECT_EQ(hit.object, &o);
  EXPECT_NEAR(hit.point.y, y + 0.5f, 1e-3f);
}

// Components added before the physics world, or in a world without one, must be harmless.
TEST(PhysicsBodies, BodiesWaitForPhysicsAndJoinWhenItIsInstalled) {
  World world;
  SceneObject& o = world.createObject("Crate");
  o.transform().setPosition({0, 10, 0});
  RigidBody& rb = o.addComponent<RigidBody>();
  o.addComponent<SphereCollider>();
  rb.setVelocity({1, 0, 0});
  // Without a physics world the velocity is remembered but the force is dropped. Ten steps at 1
  // m/s after the install give exactly x = 0.2, with no trace of the push.
  rb.addForce({100, 0, 0});
  for (int i = 0; i < 10; ++i) world.runFrame(0.02);
  EXPECT_EQ(o.transform().position(), Vec3(0, 10, 0));
  EXPECT_EQ(rb.velocity(), Vec3(1, 0, 0));

  auto physics = PhysicsWorld::create(world);
  for (int i = 0; i < 10; ++i) world.runFrame(0.02);
  EXPECT_NEAR(o.transform().position().x, 0.2f, 1e-3f);
  EXPECT_LT(o.transform().position().y, 10.0f);
  physics.reset();
  world.runFrame(0.02);  // components outlive the physics world quietly
}

TEST(PhysicsBodies, RigidBody2DFollowsAtTheNextStep) {
  World world;
  SceneObject& marker = world.createObject("Marker");
  marker.transform().setPosition({0, 0, 3});
  auto& rb = marker.addComponent<RigidBody2D>();
  world.runFrame(0.02);
  // The move is only queued: position() still reads the old place until the next frame applies it.
  // It sets x and y alone, so the marker keeps its z of 3.
  rb.movePosition({4, 5});
  EXPECT_EQ(rb.position(), Vec2(0, 0));
  world.runFrame(0.02);
  EXPECT_EQ(rb.position(), Vec2(4, 5));
  EXPECT_EQ(marker.transform().position().z, 3.0f);
}

}  // namespace
}  // namespace kart::physics_test
