#pragma once
// What the simulation keeps per registered component. Internal to the physics library.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/shape_builder.h"
#include "platform/physics/vehicle_rig.h"

namespace kart {
class WheelCollider;
}

namespace kart::physics_detail {

struct BodySlot;

// Broadphase groups. Static geometry never pairs with static geometry or with fixed triggers,
// and kinematic bodies do not collide with statics, so the pair cache holds only what can move.
enum Group : int {
  kDynamicGroup = 1,
  kStaticGroup = 2,
  kKinematicGroup = 4,
  kFixedTriggerGroup = 8,
  kMovingTriggerGroup = 16,
  kAllGroups = 31,
};

// Tags in btCollisionObject::getUserIndex() telling what getUserPointer() is.
enum ObjectTag : int { kColliderTag = 1, kBodyTag = 2 };

struct ColliderSlot {
  Collider* collider = nullptr;
  std::uint64_t id = 0;      // registration order; orders contact events deterministically
  BodySlot* body = nullptr;  // the body this collider moves with, if any
  bool parked = false;       // its body is switched off: nothing of it is in Bullet
  bool trigger = false;
  bool inCompound = false;  // a solid primitive of `body`, at `childIndex` of its compound
  int childIndex = -1;
  ShapeDesc desc;  // what `shape` was built from
  Vec3 scale{1.0f};
  Vec3 center{0.0f};
  BuiltShape shape;
  std::unique_ptr<btCollisionObject> object;  // its own Bullet object (statics and triggers)
  std::uint64_t seenChange = 0;               // transform changes already applied (relative to the body in a compound)
};

struct WheelSlot {
  WheelCollider* wheel = nullptr;
  std::uint64_t id = 0;
  BodySlot* body = nullptr;      // null while parked
  int index = -1;                // in the body's vehicle
  std::uint64_t seenChange = 0;  // mount changes relative to the body already applied
};

struct BodySlot {
  RigidBody* rb = nullptr;
  std::uint64_t id = 0;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape emptyShape;            // while the body has no solid collider
  std::vector<ColliderSlot*> solids;  // compound children, in compound order
  std::vector<WheelSlot*> wheels;
  std::unique_ptr<VehicleRig> vehicle;
  bool inWorld = false;
  bool kinematic = false;
  float mass = 1;
  Vec3 centerOfMass{0.0f};
  std::uint64_t seenChange = 0;  // transform changes already known (ours or applied)
  // State at the start of the last step, for the relative velocity of collisions.
  btVector3 stepLinear{0, 0, 0};
  btVector3 stepAngular{0, 0, 0};
  btVector3 stepCenter{0, 0, 0};
};

}  // namespace kart::physics_detail
