#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh.h"

namespace kart {

namespace physics_detail {
struct ColliderSlot;
class BulletScene;

// The geometry a collider asks for, in its object's local units before scaling. Plain data, so
// that the Bullet shapes are made in one place and a change is seen by comparing two of these.
struct ShapeDesc {
  enum class Kind { Box, Sphere, Capsule, Mesh, Terrain };
  Kind kind = Kind::Box;
  Vec3 size{1.0f};      // box: full edge lengths
  float radius = 0.5f;  // sphere, capsule
  float height = 2;     // capsule: total length including the caps
  int direction = 1;    // capsule axis: 0 x, 1 y, 2 z
  MeshPtr mesh;
  TerrainDataPtr terrain;
  bool operator==(const ShapeDesc&) const = default;
};
}  // namespace physics_detail

// Base of the collision shapes. A collider moves with the RigidBody on its object or nearest
// ancestor (as part of that body's shape) and is static without one; while that body is
// switched off, so is the collider. Switched on and off with Component::setEnabled or by
// (de)activating the object; switching off ends its contacts at once, with trigger exits.
// Fields and the object's scale may change at any time; the next physics step (or line test,
// for a collider just added) rebuilds what changed.
class Collider : public Component {
 public:
  bool isTrigger = false;        // reports overlaps, pushes nothing
  bool ignoreLineTests = false;  // never reported by PhysicsWorld::linecast/raycast
  Vec3 center{0.0f};             // shape centre in the object's local space

  ~Collider() override;

  // The RigidBody on this object or the nearest ancestor, or nullptr for a static collider.
  RigidBody* attachedRigidBody() const { return object().getComponentInParent<RigidBody>(); }

  // The geometry in local units; implemented by each kind of collider.
  virtual physics_detail::ShapeDesc shape() const = 0;
  // Whether shape() still equals `built`, an earlier result of this collider's shape(). Asked
  // of every collider each step, so it compares in place rather than building a ShapeDesc.
  virtual bool hasShape(const physics_detail::ShapeDesc& built) const = 0;

  void onEnable() override;
  void onDisable() override;

 private:
  friend class physics_detail::BulletScene;
  physics_detail::ColliderSlot* slot_ = nullptr;
  physics_detail::BulletScene* scene_ = nullptr;
};

}  // namespace kart
