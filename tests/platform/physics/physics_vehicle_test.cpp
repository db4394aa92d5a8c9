// The reference kart on flat ground: acceleration and top speed, steering sign and radius,
// rolling out, braking into reverse, wheel outputs and bit-exact repeatability.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "physics_test_scene.h"

namespace kart::physics_test {
namespace {

// Drives a kart by setting torque, steering and braking on its wheels, then steps the world and
// reads back speed, heading, tilt and wheel state. Each scenario builds its own world, so no
// motion carries over from one to the next. Most start from a kart that has already settled; the
// airborne case builds its own, higher up. Times are counted in physics steps, and 50 to the
// second matches the 0.02 s frame that steps() runs.
constexpr int kStepsPerSecond = 50;

struct KartOnGround : PhysicsScene {
  TestKart kart;
  KartOnGround() {
    ground();
    kart = buildKart(world, {0, 0.6f, 0});
    steps(kStepsPerSecond);  // settles on its springs
  }
  // The product is truncated to whole steps: 0.05 s would be 2.5 steps and runs 2.
  void seconds(float s) { steps(static_cast<int>(s * kStepsPerSecond)); }
};

TEST(PhysicsVehicle, SettlesOnItsWheels) {
  KartOnGround k;
  EXPECT_LT(k.kart.speed(), 0.01f);
  EXPECT_GT(k.kart.upright(), 0.999f);
  for (WheelCollider* w : k.kart.wheels) {
    EXPECT_TRUE(w->isGrounded());
    Vec3 p;
    Quat r;
    w->getWorldPose(p, r);
    EXPECT_NEAR(p.y, k.kart.tuning.wheel.radius, 0.02f) << "the wheel centre sits one radius above the ground";
    EXPECT_LT(p.y, w->transform().position().y) << "it hangs below its mount";
  }
}

TEST(PhysicsVehicle, FullTorqueReachesASteadyTopSpeedBriskly) {
  KartOnGround k;
  k.kart.drive(k.kart.tuning.driveTorque);
  // -1 means the speed was not reached yet, so a kart that never gets there fails the check for a
  // positive time. Counting from 1 makes step 250 read as 5.00 s.
  float reached = -1;
  for (int i = 1; i <= 25 * kStepsPerSecond; ++i) {
    k.steps(1);
    if (reached < 0 && k.kart.speed() >= 22.5f) reached = static_cast<float>(i) / kStepsPerSecond;
  }
  float at25 = k.kart.speed();
  k.seconds(5);
  float top = k.kart.speed();
  std::printf("top speed %.2f m/s (display %.0f), 0 to 22.5 m/s in %.2f s\n", top, 4 * top, reached);
  EXPECT_GT(reached, 0.0f);
  EXPECT_LE(reached, 6.0f);
  EXPECT_GE(top, 25.0f);
  EXPECT_LE(top, 32.0f);
  EXPECT_NEAR(top, at25, 0.05f) << "steady";
  EXPECT_NEAR(k.kart.position().x, 0.0f, 0.05f) << "straight";
  EXPECT_GT(k.kart.upright(), 0.99f);

  // Wheel outputs agree with the motion.
  for (WheelCollider* w : k.kart.wheels) {
    // Speed over circumference, per minute: 29.6 m/s on a 0.3 m wheel is about 942 rpm. The
    // undriven rear wheels must match too.
    float rolling = top / (6.2831853f * w->radius) * 60;
    EXPECT_NEAR(w->rpm(), rolling, rolling * 0.02f);
  }
}

TEST(PhysicsVehicle, PositiveSteerTurnsRightAndNegativeLeft) {
  // Multiplying a result by the steering angle lets one check serve both signs. At 15 degrees, a
  // product above 20 asks for a heading beyond about 1.3 degrees.
  for (float steer : {15.0f, -15.0f}) {
    SCOPED_TRACE(steer);
    KartOnGround k;
    k.kart.drive(k.kart.tuning.driveTorque);
    k.seconds(2);
    k.kart.steer(steer);
    k.steps(10);
    Vec3 p;
    Quat r;
    k.kart.wheels[0]->getWorldPose(p, r);
    EXPECT_GT((r * Vec3(0, 0, 1)).x * steer, 0.0f) << "the wheel points the way it steers";
    k.seconds(1);
    EXPECT_GT(k.kart.heading() * steer, 20.0f);
    EXPECT_GT(k.kart.position().x * steer, 1.0f);
  }
}

// Held at full throttle, the steady circle must fit a track, and the kart must stay on its wheels.
TEST(PhysicsVehicle, FullLockAtTopSpeedCirclesOnATrackSizedRadiusWithoutFlipping) {
  KartOnGround k;
  k.kart.drive(k.kart.tuning.driveTorque);
  k.seconds(20);
  k.kart.steer(15);
  // Keeps the worst tilt of the whole turn, so a tip that recovers still counts. The value is the
  // cosine of the tilt; 0.9 is about 26 degrees.
  float lowest = 1;
  for (int i = 0; i < 10 * kStepsPerSecond; ++i) {
    k.steps(1);
    lowest = std::min(lowest, k.kart.upright());
  }
  // Radius from speed and yaw rate once the circle is steady.
  float radius = k.kart.speed() / std::abs(k.kart.body->angularVelocity().y);
  std::printf("steady circle at 15 degrees: radius %.1f m at %.1f m/s\n", radius, k.kart.speed());
  EXPECT_GT(lowest, 0.9f);
  EXPECT_GE(radius, 10.0f);
  EXPECT_LE(radius, 40.0f);
}

TEST(PhysicsVehicle, RollsToAStopWithoutTorque) {
  KartOnGround k;
  k.kart.drive(k.kart.tuning.driveTorque);
  k.seconds(20);
  k.kart.drive(0);
  int steps = 0;
  // The step cap ends the loop if the kart never stops, and the check below then fails instead of
  // hanging.
  while (k.kart.speed() > 0.01f && steps < 30 * kStepsPerSecond) {
    k.steps(1);
    ++steps;
  }
  std::printf("rolled out from top speed in %.1f s\n", static_cast<float>(steps) / kStepsPerSecond);
  EXPECT_LT(steps, 30 * kStepsPerSecond);
  Vec3 stopped = k.kart.position();
  // Creeping on at 0.01 m/s would cover 0.05 m in this time, five times what is allowed.
  k.seconds(5);
  EXPECT_NEAR(glm::length(k.kart.position() - stopped), 0.0f, 0.01f) << "and stays stopped";
}

TEST(PhysicsVehicle, NegativeTorqueBrakesThenReverses) {
  KartOnGround k;
  k.kart.drive(k.kart.tuning.driveTorque);
  k.seconds(10);
  k.kart.drive(-k.kart.tuning.driveTorque);
  int toStandstill = 0;
  // This needs the signed forward speed, since speed() is a length and cannot show the change of
  // direction.
  while (k.kart.forwardSpeed() > 0 && toStandstill < 10 * kStepsPerSecond) {
    k.steps(1);
    ++toStandstill;
  }
  EXPECT_LT(toStandstill, 5 * kStepsPerSecond);
  k.seconds(3);
  EXPECT_LT(k.kart.forwardSpeed(), -10.0f);
  EXPECT_LT(k.kart.wheels[0]->rpm(), 0.0f);
  EXPECT_NEAR(k.kart.heading(), 0.0f, 1.0f) << "backing straight, not spun round";
}

TEST(PhysicsVehicle, BrakeTorqueStopsTheKart) {
  KartOnGround k;
  k.kart.drive(k.kart.tuning.driveTorque);
  k.seconds(5);
  k.kart.drive(0);
  for (WheelCollider* w : k.kart.wheels) w->brakeTorque = 300;
  k.seconds(4);
  EXPECT_LT(k.kart.speed(), 0.05f);
}

TEST(PhysicsVehicle, WheelsInTheAirAreNotGrounded) {
  PhysicsScene s;
  s.ground();
  TestKart kart = buildKart(s.world, {0, 3, 0});
  s.steps(1);
  for (WheelCollider* w : kart.wheels) EXPECT_FALSE(w->isGrounded());
  // Two more seconds let the kart drop from 3 m and land on all four wheels.
  s.steps(100);
  for (WheelCollider* w : kart.wheels) EXPECT_TRUE(w->isGrounded());
}

// The same 30 s of driving, twice, ends in the same place to the last bit.
TEST(PhysicsVehicle, SameDriveGivesBitIdenticalResult) {
  auto drive = [] {
    KartOnGround k;
    for (int i = 0; i < 30 * kStepsPerSecond; ++i) {
      int phase = (i / 150) % 4;  // 3 s each: straight, right, straight, left
      // The last 60 steps of every 600 reverse the torque. Step 570 is in phase 3, so it steers
      // left while driving backwards.
      k.kart.drive(i % 600 < 540 ? k.kart.tuning.driveTorque : -k.kart.tuning.driveTorque);
      k.kart.steer(phase == 1 ? 15.0f : phase == 3 ? -12.0f : 0.0f);
      k.steps(1);
    }
    return std::pair{k.kart.position(), k.kart.object->transform().rotation()};
  };
  auto [p1, r1] = drive();
  auto [p2, r2] = drive();
  // Comparing bytes is stricter than comparing floats, which would accept 0.0 and -0.0 as equal.
  EXPECT_EQ(std::memcmp(&p1, &p2, sizeof p1), 0) << p1.x << " " << p1.z << " vs " << p2.x << " " << p2.z;
  EXPECT_EQ(std::memcmp(&r1, &r2, sizeof r1), 0);
  // Two karts that never moved would also match, so the distance shows that the drive took place.
  EXPECT_GT(glm::length(p1), 50.0f) << "it went somewhere";
}

}  // namespace
}  // namespace kart::physics_test
