// Trigger enter/exit and collision begin: once per contact, to both sides, to the collider's
// object and to the object carrying its body, and ended by switching a collider off.
#include <gtest/gtest.h>

#include "contact_log.h"
#include "physics_test_scene.h"
#include "platform/physics/sphere_collider.h"

namespace kart::physics_test {
namespace {

using Events = std::vector<std::string>;

// A kart on the ground with a trigger gate across its path at z = 10.
struct GateRun : PhysicsScene {
  TestKart kart;
  SceneObject* gate;
  ContactLog* atGate;
  ContactLog* atKart;     // on the body's object
  ContactLog* atChassis;  // on the child that carries the box collider

  // The logs are attached before the kart settles, and they stay empty because the gate begins at
  // z = 9.5, far from the start. The 25 steps let the kart drop onto its wheels, so that each run
  // begins from a calm state.
  GateRun() {
    ground();
    gate = &box("Gate", {0, 1, 10}, {6, 2, 1}, true);
    atGate = &gate->addComponent<ContactLog>();
    kart = buildKart(world, {0, 0.5f, 0});
    atKart = &kart.object->addComponent<ContactLog>();
    atChassis = &kart.object->findChild("Chassis")->addComponent<ContactLog>();
    steps(25);
  }
  // Drives from a standing start behind the gate until well past it.
  void driveThrough() {
    // Position, rotation and velocity are all reset because a second call finds the kart beyond z
    // = 20, possibly still rolling. The logs are not cleared, so events from repeated runs add up.
    kart.object->transform().setPosition({0, 0.45f, 0});
    kart.object->transform().setRotation(identityRotation());
    kart.body->setVelocity(Vec3(0.0f));
    kart.drive(375);
    // The cap of 200 steps, 4 s, makes a kart that gets stuck fail the checks that follow instead
    // of looping forever.
    for (int i = 0; i < 200 && kart.position().z < 20; ++i) steps(1);
    kart.drive(0);
  }
};

TEST(PhysicsContacts, TriggerEnterAndExitOncePerPassAndAgainOnReentry) {
  GateRun run;
  run.driveThrough();
  EXPECT_EQ(run.atGate->events, (Events{"enter:Chassis", "exit:Chassis"}));
  EXPECT_EQ(run.atChassis->events, (Events{"enter:Gate", "exit:Gate"}));
  EXPECT_EQ(run.atKart->events, (Events{"enter:Gate", "exit:Gate"})) << "the body's object hears its child's contacts";
  run.driveThrough();
  // Counts rather than whole lists, since the first pass is still in the logs. Exactly 2 also
  // shows that the jump back from beyond the gate to the start is not taken for a crossing.
  EXPECT_EQ(run.atGate->count("enter:Chassis"), 2);
  EXPECT_EQ(run.atGate->count("exit:Chassis"), 2);
  EXPECT_EQ(run.atKart->count("enter:Gate"), 2);
}

// Stops the kart inside the gate volume, then ends the contact from either side.
struct ParkedInGate : GateRun {
  // The kart is placed straight into the volume, and the steps let the contact begin and be
  // reported. Clearing the logs afterwards means that the tests see only what happens from here
  // on.
  ParkedInGate() {
    kart.object->transform().setPosition({0, 0.45f, 10});
    steps(10);
    atGate->events.clear();
    atKart->events.clear();
    atChassis->events.clear();
  }
};

TEST(PhysicsContacts, StayingInsideReportsNothingMore) {
  ParkedInGate p;
  p.steps(100);
  EXPECT_TRUE(p.atGate->events.empty());
  EXPECT_TRUE(p.atKart->events.empty());
}

TEST(PhysicsContacts, DisablingTheTriggerEndsTheContactAndEnablingStartsItAgain) {
  ParkedInGate p;
  Collider* trigger = p.gate->getComponent<Collider>();
  trigger->setEnabled(false);
  EXPECT_EQ(p.atKart->events, (Events{"exit:Gate"})) << "reported at once, not at the next step";
  EXPECT_EQ(p.atGate->events, (Events{"exit:Chassis"}));
  // The exit was already delivered by setEnabled, so the following steps must not deliver it a
  // second time.
  p.steps(5);
  EXPECT_EQ(p.atKart->events.size(), 1u);
  trigger->setEnabled(true);
  // Unlike the exit, the new entry is found by the simulation and needs steps to show up.
  p.steps(2);
  EXPECT_EQ(p.atKart->events, (Events{"exit:Gate", "enter:Gate"}));
}

TEST(PhysicsContacts, ALineTestReportsNothingAndChangesAreReportedAfterTheNextStep) {
  ParkedInGate p;
  // Neither change has been seen by a step yet. The line test has to cope with both, but callbacks
  // from inside it could change the world under a caller that only asked a question, so the
  // reports are held back until the step.
  p.gate->getComponent<Collider>()->isTrigger = false;  // the gate turns solid
  p.box("Late", {0, 1, 10}, {6, 2, 1}, true);  // a new trigger over the kart
  LineHit hit;
  EXPECT_TRUE(p.physics->linecast({0, 5, 10}, {0, -5, 10}, hit));
  EXPECT_TRUE(p.atKart->events.empty()) << "nothing from inside a line test";
  EXPECT_TRUE(p.atGate->events.empty());
  p.steps(1);
  // Counts are used here because the gate is now solid and may add a hit of its own to the same
  // log.
  EXPECT_EQ(p.atKart->count("exit:Gate"), 1);
  EXPECT_EQ(p.atKart->count("enter:Late"), 1);
}

// Three ways to end a contact, each in a fresh fixture: destroying the gate, deactivating the
// whole kart and disabling only the chassis collider. They differ in who is still able to listen.
TEST(PhysicsContacts, RemovingEitherSideReportsTheExitToTheOther) {
  {
    ParkedInGate p;
    p.world.destroy(*p.gate);
    // The destroy case is checked after a step, while the other two expect their exits at once.
    p.steps(1);
    EXPECT_EQ(p.atKart->events, (Events{"exit:Gate"}));
  }
  {
    ParkedInGate p;
    p.kart.object->setActive(false);
    EXPECT_EQ(p.atGate->events, (Events{"exit:Chassis"}));
    EXPECT_TRUE(p.atKart->events.empty()) << "an inactive object hears nothing";
  }
  {
    ParkedInGate p;
    // Only the collider goes away. The chassis object stays active, so it hears its own exit,
    // unlike the deactivated kart above.
    p.kart.object->findChild("Chassis")->getComponent<Collider>()->setEnabled(false);
    EXPECT_EQ(p.atGate->events, (Events{"exit:Chassis"}));
    EXPECT_EQ(p.atChassis->events, (Events{"exit:Gate"}));
  }
}

TEST(PhysicsContacts, CollisionReachesBothSidesOnceWithTheOtherName) {
  PhysicsScene s;
  SceneObject& floor = s.box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  auto& atFloor = floor.addComponent<ContactLog>();
  SceneObject& crate = s.world.createObject("Crate");
  crate.transform().setPosition({0, 3, 0});
  crate.addComponent<RigidBody>().mass = 5;
  auto& atCrate = crate.addComponent<ContactLog>();
  // Body and shape sit on different objects on purpose: the crate carries the body and the shell
  // the collider. Both get the hit, but the floor is told the shell's name.
  SceneObject& shell = crate.createChild("Shell");
  shell.addComponent<BoxCollider>();
  auto& atShell = shell.addComponent<ContactLog>();
  s.steps(150);  // falls, bounces a little, rests
  EXPECT_EQ(atShell.events, (Events{"hit:Floor"}));
  EXPECT_EQ(atCrate.events, (Events{"hit:Floor"}));
  EXPECT_EQ(atFloor.events, (Events{"hit:Shell"})) << "the other side names the collider's object";

  // The crate fell 2.5 m before touching, so it arrives at about 7 m/s. Each side gets the same
  // contact seen from its own end, which is why normal and relative velocity change sign between
  // the two logs.
  const Collision& c = atCrate.lastCollision;
  EXPECT_EQ(c.other, &floor);
  EXPECT_EQ(c.collider, floor.getComponent<Collider>());
  EXPECT_NEAR(c.normal.y, 1.0f, 1e-3f) << "pointing toward the receiver";
  EXPECT_LT(c.relativeVelocity.y, -5.0f) << "the speed it hit with, about sqrt(2 g 2.5)";
  EXPECT_NEAR(c.point.y, 0.0f, 0.1f);
  EXPECT_NEAR(atFloor.lastCollision.normal.y, -1.0f, 1e-3f);
  EXPECT_GT(atFloor.lastCollision.relativeVelocity.y, 5.0f);
}

TEST(PhysicsContacts, TwoStaticCollidersReportNothing) {
  PhysicsScene s;
  SceneObject& zone = s.box("Zone", {0, 0, 0}, {4, 4, 4}, true);
  auto& atZone = zone.addComponent<ContactLog>();
  // The wall lies wholly inside the zone, so the overlap is certain. Nothing is reported because
  // neither object has a body.
  s.box("Wall", {0, 0, 0}, {1, 1, 1});
  s.steps(10);
  EXPECT_TRUE(atZone.events.empty());
}

TEST(PhysicsContacts, DynamicAndScriptedBodiesEnterAndLeaveAStaticVolume) {
  for (bool kinematic : {false, true}) {
    SCOPED_TRACE(kinematic ? "kinematic, moved by its transform" : "dynamic, falling");
    PhysicsScene s;
    SceneObject& zone = s.box("Zone", {0, 5, 0}, {4, 2, 4}, true);
    auto& atZone = zone.addComponent<ContactLog>();
    SceneObject& ball = s.world.createObject("Ball");
    ball.transform().setPosition({0, 10, 0});
    ball.addComponent<RigidBody>().setKinematic(kinematic);
    // The zone spans y = 4 to 6, so with this radius the ball overlaps it while its centre is
    // between 6.25 and 3.75.
    ball.addComponent<SphereCollider>().radius = 0.25f;
    auto& atBall = ball.addComponent<ContactLog>();
    // The kinematic ball goes from y = 10 to 0 in steps of 0.1 m. The dynamic one falls faster,
    // but still moves only about 0.2 m per step near the zone and cannot skip it.
    for (int i = 0; i < 100; ++i) {
      if (kinematic) ball.transform().translate({0, -0.1f, 0});
      s.steps(1);
    }
    EXPECT_EQ(atZone.events, (Events{"enter:Ball", "exit:Ball"}));
    EXPECT_EQ(atBall.events, (Events{"enter:Zone", "exit:Zone"}));
  }
}

// Bullet keeps contact points a little before shapes touch; only a real overlap is an entry.
TEST(PhysicsContacts, NearMissIsNoEntry) {
  PhysicsScene s;
  SceneObject& zone = s.box("Zone", {0, 0, 0}, {2, 2, 2}, true);
  auto& atZone = zone.addComponent<ContactLog>();
  SceneObject& probe = s.world.createObject("Probe");
  probe.transform().setPosition({0, 1.253f, 0});  // 3 mm above the top face
  // A kinematic body stays at the height it is given, where a dynamic one would fall into the zone
  // and spoil the near miss.
  probe.addComponent<RigidBody>().setKinematic(true);
  auto& ball = probe.addComponent<SphereCollider>();
  ball.radius = 0.25f;
  ball.isTrigger = true;
  s.steps(5);
  EXPECT_TRUE(atZone.events.empty());
  // The ball's lowest point is now at 0.95, an overlap of 5 cm. Both colliders are triggers, and
  // the entry is still reported.
  probe.transform().setPosition({0, 1.2f, 0});
  s.steps(2);
  EXPECT_EQ(atZone.events, (Events{"enter:Probe"}));
}

// A trigger riding on the kart follows it and meets static colliders the chassis never touches.
TEST(PhysicsContacts, TriggerCarriedByABodyMeetsStaticColliders) {
  GateRun run;
  SceneObject& sensor = run.kart.object->createChild("Sensor");
  // The sensor covers x from 1.25 to 2.75, so it sweeps over the cone at 2.25 to 2.75 and also
  // fits through the gate, which reaches out to x = 3.
  sensor.transform().setLocalPosition({2, 0.3f, 0});  // clear of the ground
  auto& volume = sensor.addComponent<BoxCollider>();
  volume.size = {1.5f, 0.5f, 1};
  volume.isTrigger = true;
  SceneObject& cone = run.box("Cone", {2.5f, 0.5f, 15}, {0.5f, 1, 0.5f});
  auto& atCone = cone.addComponent<ContactLog>();
  // The drive ends past z = 20, so the cone at z = 15 is both entered and left.
  run.driveThrough();
  EXPECT_EQ(atCone.events, (Events{"enter:Sensor", "exit:Sensor"}));
  EXPECT_EQ(run.atKart->count("enter:Cone"), 1);
  EXPECT_EQ(run.atKart->count("exit:Cone"), 1);
  EXPECT_EQ(run.atKart->count("enter:Gate"), 2) << "once for the chassis, once for the sensor";
  EXPECT_EQ(run.atGate->events, (Events{"enter:Chassis", "enter:Sensor", "exit:Sensor", "exit:Chassis"}))
      << "the shorter sensor comes in after the chassis and leaves before it";
}

}  // namespace
}  // namespace kart::physics_test
