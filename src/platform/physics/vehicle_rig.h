#pragma once
// One btRaycastVehicle per body that has wheels. Internal to the physics library.
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/core/math.h"

namespace kart {
class WheelCollider;
}

namespace kart::physics_detail {

// Suspension rays see solid surfaces only: never the chassis itself (the mounts sit inside it)
// nor trigger volumes.
class WheelRaycaster : public btVehicleRaycaster {
 public:
  WheelRaycaster(btCollisionWorld& world, const btCollisionObject& chassis) : world_(world), chassis_(chassis) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

  // The wheels of one step cast their rays in one small box: the objects whose bounds meet it
  // are gathered from the broadphase once, and each ray inside the box is tested against them
  // alone, in the broadphase's own order, which gives the same hits as a ray test of the world
  // without walking the broadphase once per wheel. A ray outside the box asks the world.
  void gather(const btVector3& boxMin, const btVector3& boxMax);
  void forget() { gathered_ = false; }

 private:
  btCollisionWorld& world_;
  const btCollisionObject& chassis_;
  std::vector<btCollisionObject*> near_;  // broadphase order: dynamic set, then fixed set
  btVector3 boxMin_{0, 0, 0}, boxMax_{0, 0, 0};
  bool gathered_ = false;
};

// What a wheel shows after a step.
struct WheelOutput {
  Vec3 position{0.0f};
  Quat rotation = identityRotation();
  float rpm = 0;
  bool grounded = false;
};

class VehicleRig {
 public:
  VehicleRig(btDynamicsWorld& world, btRigidBody& chassis);
  VehicleRig(const VehicleRig&) = delete;
  VehicleRig& operator=(const VehicleRig&) = delete;

  // Suspension, drive and tyre impulses for the coming step, from the chassis's current pose.
  // Run before the world step rather than as a Bullet action after it: the impulse that holds
  // the chassis up then cancels the step's gravity, so a kart at rest reads zero velocity.
  void update(btScalar dt);
  // Adds a wheel mounted at `mount` in the chassis's centre-of-mass frame; returns its index.
  int addWheel(const WheelCollider& wheel, const btVector3& mount);
  void setMount(int index, const btVector3& mount);
  // Copies the wheel's tuning and the driver's inputs; before each step.
  void applyInputs(int index, const WheelCollider& wheel, btScalar dt);
  // The wheel after the step, placed on the chassis's new pose (its centre-of-mass frame).
  WheelOutput readOutputs(int index, btScalar dt, const btTransform& chassis);

 private:
  WheelRaycaster raycaster_;
  btRaycastVehicle::btVehicleTuning tuning_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
  std::vector<btScalar> lastRotation_;
};

}  // namespace kart::physics_detail
