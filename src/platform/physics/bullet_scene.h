#pragma once
// The Bullet world behind PhysicsWorld and the bookkeeping that ties components to Bullet
// objects. Internal to the physics library; the components call it from their lifecycle hooks.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/core/ref.h"
#include "platform/physics/contact_tracker.h"
#include "platform/physics/physics_slots.h"
#include "platform/physics/physics_world.h"

namespace kart {
class WheelCollider;
}

namespace kart::physics_detail {

class BulletScene {
 public:
  explicit BulletScene(World& world);
  ~BulletScene();
  BulletScene(const BulletScene&) = delete;
  BulletScene& operator=(const BulletScene&) = delete;

  // Registration from onEnable/onDisable. Removal ends the contacts at once; `report` false
  // (from a destructor) forgets them silently.
  void addBody(RigidBody& rb);
  void removeBody(RigidBody& rb, bool report = true);
  void addCollider(Collider& c);
  void removeCollider(Collider& c, bool report = true);
  void addWheel(WheelCollider& w);
  void removeWheel(WheelCollider& w);

  // Switches a registered body between kinematic and dynamic now.
  void applyKinematic(BodySlot& b);

  // One fixed step: game-side changes in, Bullet step, poses out, contact events delivered.
  void step(btScalar dt);
  bool linecast(Vec3 from, Vec3 to, LineHit& hit, LineQuery query);

 private:
  struct Outgoing {
    ContactEvent::Kind kind;
    Ref<Collider> a, b;
    Ref<SceneObject> aBody, bBody;  // objects carrying the bodies, when not the colliders' own
    Vec3 point{0.0f}, normal{0.0f}, relativeVelocity{0.0f};
  };

  void place(ColliderSlot& s, bool rebuildOwner);
  void unplace(ColliderSlot& s, bool rebuildOwner);
  void rebuildBody(BodySlot& b);
  void applyMass(BodySlot& b);
  void addToWorld(BodySlot& b);
  void removeFromWorld(BodySlot& b);
  void rebuildVehicle(BodySlot& b);
  void attachWheel(WheelSlot& w);

  void refreshColliders(std::vector<Outgoing>& out);
  // Applies what game code changed on one collider; returns true when its body needs a rebuild.
  bool refreshCollider(ColliderSlot& s, std::vector<Outgoing>& out);
  void prepareBodies(btScalar dt);
  void finishBodies(btScalar dt);
  void followBodies();

  ColliderSlot* resolve(const btCollisionObject* object, int childIndex) const;
  BodySlot* ownerOf(const Collider& c, bool& parked) const;
  btTransform colliderPose(const ColliderSlot& s) const;
  btTransform bodyFrame(const BodySlot& b) const;
  std::uint64_t relativeChange(const SceneObject& o, const BodySlot& b) const;
  btVector3 velocityAt(const ColliderSlot* s, const btVector3& point) const;
  bool startsInside(const ColliderSlot& s, const btVector3& from) const;

  void convert(const std::vector<ContactEvent>& events, std::vector<Outgoing>& out) const;
  void send(const std::vector<Outgoing>& out);

  World& world_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
  // Registration order, which is also the order of every per-step pass.
  std::vector<std::unique_ptr<BodySlot>> bodies_;
  std::vector<std::unique_ptr<ColliderSlot>> colliders_;
  std::vector<std::unique_ptr<WheelSlot>> wheels_;
  ContactTracker contacts_;
  std::vector<ContactEvent> events_;
  std::vector<BodySlot*> dirtyBodies_;
  // Colliders enabled since the last step: usually configured right after addComponent, so a
  // line test looks at them again before trusting their first shape.
  std::vector<ColliderSlot*> fresh_;
  std::vector<Outgoing> deferred_;  // contacts ended outside a step, sent after the next one
  std::uint64_t nextId_ = 1;
  bool aabbsStale_ = false;
};

}  // namespace kart::physics_detail
