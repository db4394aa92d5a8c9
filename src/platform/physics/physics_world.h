#pragma once
#include <memory>

#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

namespace kart {

class Camera;

namespace physics_detail {
class BulletScene;
}

// First collider crossed by a line test.
struct LineHit {
  Vec3 point{0.0f};    // world space
  Vec3 normal{0.0f};   // surface normal at the point, unit length, facing the line's start
  float distance = 0;  // metres from the start
  Collider* collider = nullptr;
  SceneObject* object = nullptr;  // the collider's object
};

struct LineQuery {
  bool includeTriggers = true;
};

// The simulation of one World: gravity (0, -9.81, 0), one fixed step of 0.02 s per physics step
// of the frame loop, then the step's trigger and collision events. The same inputs give the
// same trajectory bit for bit. Components find it with world().service<PhysicsWorld>(); they
// do nothing while none is installed. Destroy it before its World.
class PhysicsWorld : public FrameHooks {
 public:
  // Installs the simulation into `world` (service and frame hooks); the caller owns it. Enabled
  // physics components already in the world join at once.
  static std::unique_ptr<PhysicsWorld> create(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The first collider the segment from `from` to `to` crosses. Triggers count unless the query
  // says otherwise; colliders marked ignoreLineTests and primitive colliders (box, sphere,
  // capsule) that contain `from` are never reported. Sees the poses after the last step and
  // colliders enabled since. Returns false, leaving `hit` untouched, when nothing is crossed.
  bool linecast(Vec3 from, Vec3 to, LineHit& hit, LineQuery query = {}) const;
  // linecast along `direction` (any length) for up to `maxDistance` metres.
  bool raycast(Vec3 origin, Vec3 direction, float maxDistance, LineHit& hit, LineQuery query = {}) const;

  // The ray from the camera through a screen pixel (origin bottom-left), starting on the near
  // plane. Uses the camera's vertical field of view and the width-to-height ratio of `screenSize`.
  static Ray screenPointToRay(const Camera& camera, Vec2 screenPixel, Vec2 screenSize);

  void physicsStep(World& world, double dt) override;

  // The Bullet side; for the physics components only.
  physics_detail::BulletScene& scene() const { return *scene_; }

 private:
  explicit PhysicsWorld(World& world);
  World& world_;
  std::unique_ptr<physics_detail::BulletScene> scene_;
};

}  // namespace kart
