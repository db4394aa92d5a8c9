/*
 * Mirrors the game's bodies, colliders and wheels as Bullet objects and keeps the links between
 * them consistent as components come and go. The scene owns one slot per registered component,
 * while the component holds raw pointers to its slot and the scene. place puts a collider either
 * into its body's compound shape or into a collision object of its own; rebuildBody then gathers
 * compound, pose and mass into the rigid body. A body leaves the dynamics world while these change
 * and is added again afterwards. Wheels are listed in their body's slot, from which rebuildVehicle
 * makes the vehicle.
 */
#include "platform/physics/bullet_scene.h"

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/wheel_collider.h"

namespace kart::physics_detail {

namespace {

constexpr btScalar kGravity = -9.81f;

// Destroys the slot, so raw pointers to it in other lists and in the component must be dropped
// first.
template <class T>
void eraseSlot(std::vector<std::unique_ptr<T>>& list, const T* slot) {
  std::erase_if(list, [slot](const std::unique_ptr<T>& p) { return p.get() == slot; });
}

}  // namespace

BulletScene::BulletScene(World& world) : world_(world) {
  // Bullet's default pools hold 4096 contact manifolds and pair algorithms, several MB written
  // through at start; a race has a few dozen pairs at once, and a full pool falls back to the heap.
  btDefaultCollisionConstructionInfo poolSizes;
  poolSizes.m_defaultMaxPersistentManifoldPoolSize = 256;
  poolSizes.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  config_ = std::make_unique<btDefaultCollisionConfiguration>(poolSizes);
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  // The world keeps plain pointers to these four parts. They are declared before it in the class,
  // so they are destroyed after it.
  dynamics_ =
      std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  dynamics_->setGravity(btVector3(0, kGravity, 0));
  // Static shapes keep their bounds; we refresh the ones we move ourselves.
  dynamics_->setForceUpdateAllAabbs(false);
}

BulletScene::~BulletScene() {
  // Components outlive us in the world; they must stop calling in.
  for (auto& w : wheels_) {
    w->wheel->scene_ = nullptr;
    w->wheel->slot_ = nullptr;
  }
  for (auto& c : colliders_) {
    c->collider->scene_ = nullptr;
    c->collider->slot_ = nullptr;
  }
  // Bullet objects have to leave the world here: the slot lists are declared after dynamics_ and
  // would otherwise be destroyed while the world still points at them.
  for (auto& b : bodies_) {
    b->rb->scene_ = nullptr;
    b->rb->slot_ = nullptr;
    // The vehicle was built on both the world and the body, so it goes before the body leaves.
    b->vehicle.reset();
    removeFromWorld(*b);
  }
  for (auto& c : colliders_)
    if (c->object) dynamics_->removeCollisionObject(c->object.get());
}

// ---------------------------------------------------------------- registration

void BulletScene::addBody(RigidBody& rb) {
  if (rb.slot_) return;
  auto owned = std::make_unique<BodySlot>();
  BodySlot& b = *owned;
  b.rb = &rb;
  b.id = nextId_++;
  // Mass 1 and the empty shape are placeholders until rebuildBody below. There is no motion state;
  // poses are written directly.
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &b.emptyShape, btVector3(0, 0, 0));
  b.body = std::make_unique<btRigidBody>(info);
  // The tag and the pointer lead from a Bullet object back to its slot.
  b.body->setUserIndex(kBodyTag);
  b.body->setUserPointer(&b);
  rb.slot_ = &b;
  rb.scene_ = this;
  bodies_.push_back(std::move(owned));
  // Colliders registered before their body (or before a body was added) move into it.
  for (auto& c : colliders_) {
    if (c->collider->attachedRigidBody() != &rb) continue;
    // The collider may sit in an outer body's compound, so that body is rebuilt now. The new body
    // is not rebuilt per collider but once after the loop.
    unplace(*c, true);
    place(*c, false);
  }
  rebuildBody(b);
  // Velocities kept on the component while it had no slot. removeBody stores them there, so
  // disabling and enabling a body keeps its motion.
  b.body->setLinearVelocity(toBt(rb.pendingVelocity_));
  b.body->setAngularVelocity(toBt(rb.pendingAngular_));
  // Wheels registered before this body could not be attached then.
  for (auto& w : wheels_)
    if (!w->body && w->wheel->object().getComponentInParent<RigidBody>() == &rb) attachWheel(*w);
  // Needed although rebuildBody ran: that call refreshes an existing vehicle and does not create
  // the first one.
  rebuildVehicle(b);
}

void BulletScene::removeBody(RigidBody& rb, bool report) {
  BodySlot* b = rb.slot_;
  if (!b) return;
  rb.pendingVelocity_ = toVec(b->body->getLinearVelocity());
  rb.pendingAngular_ = toVec(b->body->getAngularVelocity());
  // The exits name the body's object, so they are prepared while the colliders still know it.
  std::vector<ContactEvent> exits;
  for (auto& c : colliders_)
    if (c->body == b) contacts_.forget(c.get(), exits);
  std::vector<Outgoing> out;
  // Converted while the slots are still linked; the raw events point at data that is about to
  // change.
  if (report) convert(exits, out);
  b->vehicle.reset();
  removeFromWorld(*b);
  // Bullet's body must let go of the compound before the compound is freed.
  b->body->setCollisionShape(&b->emptyShape);
  b->compound.reset();
  for (auto& c : colliders_) {
    if (c->body != b) continue;
    // No rebuild, as the owner is going away. Triggers and meshes under the body are covered too,
    // since they also record it as their body.
    unplace(*c, false);
    // Set after unplace, which clears the flag. The collider stays registered but out of the world
    // until it is placed again.
    c->parked = true;
  }
  // The wheels stay registered without a body; addBody attaches them when a body returns.
  for (auto& w : wheels_) {
    if (w->body != b) continue;
    w->body = nullptr;
    w->index = -1;
  }
  rb.slot_ = nullptr;
  rb.scene_ = nullptr;
  // dirtyBodies_ holds raw pointers, so the slot leaves it before it is destroyed.
  std::erase(dirtyBodies_, b);
  eraseSlot(bodies_, b);
  send(out);
}

void BulletScene::addCollider(Collider& c) {
  if (c.slot_) return;
  auto owned = std::make_unique<ColliderSlot>();
  owned->collider = &c;
  owned->id = nextId_++;
  c.slot_ = owned.get();
  c.scene_ = this;
  colliders_.push_back(std::move(owned));
  fresh_.push_back(c.slot_);
  place(*c.slot_, true);
}

void BulletScene::removeCollider(Collider& c, bool report) {
  ColliderSlot* s = c.slot_;
  if (!s) return;
  std::vector<ContactEvent> exits;
  // The contacts are forgotten and converted while the slot is still complete, and sent after it
  // is gone from all lists.
  contacts_.forget(s, exits);
  std::vector<Outgoing> out;
  if (report) convert(exits, out);
  unplace(*s, true);
  c.slot_ = nullptr;
  c.scene_ = nullptr;
  std::erase(fresh_, s);
  eraseSlot(colliders_, s);
  send(out);
}

void BulletScene::addWheel(WheelCollider& w) {
  if (w.slot_) return;
  auto owned = std::make_unique<WheelSlot>();
  owned->wheel = &w;
  owned->id = nextId_++;
  w.slot_ = owned.get();
  w.scene_ = this;
  wheels_.push_back(std::move(owned));
  attachWheel(*w.slot_);
  // Without a registered body the wheel just waits for addBody.
  if (w.slot_->body) rebuildVehicle(*w.slot_->body);
}

void BulletScene::removeWheel(WheelCollider& w) {
  WheelSlot* s = w.slot_;
  if (!s) return;
  BodySlot* b = s->body;
  if (b) std::erase(b->wheels, s);
  w.slot_ = nullptr;
  w.scene_ = nullptr;
  eraseSlot(wheels_, s);
  // Done after the slot is off the body's list, so the new vehicle holds the remaining wheels with
  // fresh indexes, or none exists if this was the last.
  if (b) rebuildVehicle(*b);
}

void BulletScene::attachWheel(WheelSlot& w) {
  RigidBody* rb = w.wheel->object().getComponentInParent<RigidBody>();
  // A rigid body that is not registered here counts as none for the wheel.
  w.body = rb && rb->scene_ == this ? rb->slot_ : nullptr;
  if (w.body) w.body->wheels.push_back(&w);
}

// ---------------------------------------------------------------- placement

BodySlot* BulletScene::ownerOf(const Collider& c, bool& parked) const {
  RigidBody* rb = c.attachedRigidBody();
  // Three outcomes: no rigid body gives null and a static collider; a body registered here gives
  // its slot; a body present but not registered parks the collider, so it does not turn into a
  // static obstacle.
  parked = rb && rb->scene_ != this;
  return parked || !rb ? nullptr : rb->slot_;
}

void BulletScene::place(ColliderSlot& s, bool rebuildOwner) {
  Collider& c = *s.collider;
  // The inputs of the shape are kept beside it; colliderPose reads the centre from here, not from
  // the component.
  s.trigger = c.isTrigger;
  s.desc = c.shape();
  s.center = c.center;
  s.scale = c.transform().lossyScale();
  s.body = ownerOf(c, s.parked);
  s.inCompound = false;
  if (s.parked) return;
  s.shape = buildShape(s.desc, s.scale);
  // With no shape built there is neither an object nor a compound entry, which unplace copes with.
  if (!s.shape.shape) return;
  // Only solid convex shapes join the compound. A trigger needs its own object because the
  // no-contact flag applies to a whole object, not to one child.
  if (s.body && !s.trigger && s.shape.convex) {
    s.inCompound = true;
    s.body->solids.push_back(&s);
    // For a compound child this is the change relative to the body; for a collider with its own
    // object it is the plain change count set at the end.
    s.seenChange = relativeChange(c.object(), *s.body);
    if (rebuildOwner) rebuildBody(*s.body);
    return;
  }
  s.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *s.object;
  o.setCollisionShape(s.shape.shape.get());
  o.setWorldTransform(colliderPose(s));
  o.setUserIndex(kColliderTag);
  o.setUserPointer(&s);
  int group, mask;
  if (s.trigger && s.body) {
    o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    group = kMovingTriggerGroup;
    mask = kAllGroups;
  } else if (s.trigger) {
    o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    group = kFixedTriggerGroup;
    // Static shapes and other fixed triggers are left out, so pairs in which neither side moves
    // are not tested.
    mask = kDynamicGroup | kKinematicGroup | kMovingTriggerGroup;
  } else {
    // Meshes and height fields under a body land here too: static shapes that follow the object.
    o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    group = kStaticGroup;
    mask = kDynamicGroup | kMovingTriggerGroup;
  }
  // The shape follows the body and would otherwise collide with it constantly.
  if (s.body) o.setIgnoreCollisionCheck(s.body->body.get(), true);
  dynamics_->addCollisionObject(&o, group, mask);
  // Moving triggers stay awake so their bounds follow; the rest sleep and are never revisited.
  o.forceActivationState(s.trigger && s.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  s.seenChange = c.transform().changeCount();
}

// Undoes place but keeps the collider registered.
void BulletScene::unplace(ColliderSlot& s, bool rebuildOwner) {
  if (s.object) {
    dynamics_->removeCollisionObject(s.object.get());
    s.object.reset();
  }
  if (s.inCompound) {
    std::erase(s.body->solids, &s);
    s.inCompound = false;
    // The compound still points at our shape until it is rebuilt.
    if (rebuildOwner) rebuildBody(*s.body);
  }
  // Freed after the rebuild, since the old compound pointed at it. A caller passing false for
  // `rebuildOwner` must handle the compound itself, as removeBody does by resetting it beforehand.
  s.shape = BuiltShape{};
  s.body = nullptr;
  s.parked = false;
}

btTransform BulletScene::colliderPose(const ColliderSlot& s) const {
  const Transform& t = s.collider->transform();
  Quat r = t.rotation();
  // The centre goes through the full transform, scale included, while the offset is just rotated,
  // so it has to be in scaled units already.
  Vec3 p = t.transformPoint(s.center) + r * s.shape.offset;
  return btTransform(toBt(r), toBt(p));
}

btTransform BulletScene::bodyFrame(const BodySlot& b) const {
  const Transform& t = b.rb->transform();
  Quat r = t.rotation();
  // Bullet places a body's origin at its centre of mass. An unrotated object at (0, 1, 0) with
  // centre of mass (0, -0.3, 0) gets its frame at (0, 0.7, 0).
  return btTransform(toBt(r), toBt(t.position() + r * b.rb->centerOfMass));
}

// With counts 14 for `o` and 10 for the body the result is 4. A move of the body makes them 15 and
// 11, still 4; a move of `o` alone then gives 5.
std::uint64_t BulletScene::relativeChange(const SceneObject& o, const BodySlot& b) const {
  // Both counts include the body's own moves and its ancestors'; the difference is what moved
  // between the body and `o`.
  return o.transform().changeCount() - b.rb->transform().changeCount();
}

// ---------------------------------------------------------------- bodies

void BulletScene::rebuildBody(BodySlot& b) {
  removeFromWorld(b);
  b.centerOfMass = b.rb->centerOfMass;
  btTransform frame = bodyFrame(b);
  btTransform toLocal = frame.inverse();
  std::unique_ptr<btCompoundShape> compound;
  if (!b.solids.empty()) {
    compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
    for (std::size_t i = 0; i < b.solids.size(); ++i) {
      ColliderSlot& s = *b.solids[i];
      // Children are stored relative to the centre of mass, so a changed centre of mass needs the
      // whole compound rebuilt.
      compound->addChildShape(toLocal * colliderPose(s), s.shape.shape.get());
      // Matches the child's position in the compound, so a contact's child index leads back to
      // this collider.
      s.childIndex = static_cast<int>(i);
      s.seenChange = relativeChange(s.collider->object(), b);
    }
  }
  // The new shape is set before the next line destroys the old compound, so the body does not
  // point at freed memory.
  b.body->setCollisionShape(compound ? compound.get() : static_cast<btCollisionShape*>(&b.emptyShape));
  b.compound = std::move(compound);
  b.body->setWorldTransform(frame);
  // Without this Bullet would keep interpolating from the previous pose.
  b.body->setInterpolationWorldTransform(frame);
  b.seenChange = b.rb->transform().changeCount();
  // Comes after the compound, which gives the inertia, and before addToWorld, which picks the
  // groups by b.kinematic.
  applyMass(b);
  addToWorld(b);
  if (b.vehicle) rebuildVehicle(b);  // mounts are relative to the centre of mass
}

void BulletScene::applyMass(BodySlot& b) {
  btRigidBody& body = *b.body;
  b.kinematic = b.rb->isKinematic();
  b.mass = b.rb->mass;
  // Starts with neither flag, so a body that was kinematic loses that mark when it turns dynamic.
  int flags =
      body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (b.kinematic) {
    body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setMassProps(0, btVector3(0, 0, 0));
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body.setCollisionFlags(flags);
    // Bullet takes a mass of 0 as immovable, so a dynamic body keeps a tiny mass at least.
    btScalar mass = std::max(b.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    // Without solids the ball stands in: for 20 kg, 0.4 * 20 * 0.5 * 0.5 = 2, the same as 0.1 *
    // 20.
    if (b.compound)
      b.compound->calculateLocalInertia(mass, inertia);
    else
      inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a solid ball of 0.5 m
    body.setMassProps(mass, inertia);
    // A vehicle never sleeps: its driver may press the pedal at any step.
    body.forceActivationState(b.wheels.empty() ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    body.setDeactivationTime(0);
  }
  body.setDamping(0, 0);  // our drag is applied per step in prepareBodies
  body.updateInertiaTensor();
}

void BulletScene::addToWorld(BodySlot& b) {
  if (b.inWorld) return;
  if (b.kinematic) {
    // Static shapes are missing from the mask, just as kinematic bodies are from theirs: neither
    // can be pushed.
    dynamics_->addRigidBody(b.body.get(), kKinematicGroup, kDynamicGroup | kFixedTriggerGroup | kMovingTriggerGroup);
  } else {
    dynamics_->addRigidBody(b.body.get(), kDynamicGroup, kAllGroups);
  }
  b.inWorld = true;
}

void BulletScene::removeFromWorld(BodySlot& b) {
  if (!b.inWorld) return;
  dynamics_->removeRigidBody(b.body.get());
  b.inWorld = false;
}

void BulletScene::applyKinematic(BodySlot& b) {
  // b.kinematic is what Bullet was last told; when it already agrees, the body keeps its velocity
  // and pose.
  if (b.kinematic == b.rb->isKinematic()) return;
  // Collision groups are chosen on adding, so the body has to leave and come back to change them.
  removeFromWorld(b);
  // Made dynamic, the body starts at rest from where its transform put it.
  btTransform frame = bodyFrame(b);
  b.body->setWorldTransform(frame);
  b.body->setInterpolationWorldTransform(frame);
  b.body->setLinearVelocity(btVector3(0, 0, 0));
  b.body->setAngularVelocity(btVector3(0, 0, 0));
  b.seenChange = b.rb->transform().changeCount();
  applyMass(b);
  addToWorld(b);
}

void BulletScene::rebuildVehicle(BodySlot& b) {
  b.vehicle.reset();
  if (b.wheels.empty()) return;
  b.vehicle = std::make_unique<VehicleRig>(*dynamics_, *b.body);
  btTransform toLocal = b.body->getWorldTransform().inverse();
  for (WheelSlot* w : b.wheels) {
    // Mounts are in the centre-of-mass frame: with that frame unrotated at (0, 0.7, 0), a wheel at
    // (0.6, 0.3, 1) is mounted at (0.6, -0.4, 1).
    w->index = b.vehicle->addWheel(*w->wheel, toLocal * toBt(w->wheel->transform().position()));
    w->seenChange = relativeChange(w->wheel->object(), b);
  }
  // applyMass may have run before the first wheel was attached and left the body free to sleep.
  if (!b.kinematic) b.body->forceActivationState(DISABLE_DEACTIVATION);
}

}  // namespace kart::physics_detail
