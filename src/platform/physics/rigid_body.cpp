/*
 * Passes velocity, force and sleep calls on to the Bullet body in slot_ while there is one.
 * Without a slot, velocities are stored in and read from the pending fields, while forces, torques
 * and sleep requests are dropped. Enabling looks up the installed PhysicsWorld and hands the body
 * to its scene; disabling and destruction go through scene_, with no second lookup.
 */
#include "platform/physics/rigid_body.h"

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/bullet_scene.h"

namespace kart {

using physics_detail::toBt;
using physics_detail::toVec;

RigidBody::~RigidBody() {
  if (scene_) scene_->removeBody(*this, false);
}

void RigidBody::onEnable() {
  if (auto* physics = world().service<PhysicsWorld>()) physics->scene().addBody(*this);
}

void RigidBody::onDisable() {
  if (scene_) scene_->removeBody(*this);
}

Vec3 RigidBody::velocity() const {
  return slot_ ? toVec(slot_->body->getLinearVelocity()) : pendingVelocity_;
}

void RigidBody::setVelocity(Vec3 v) {
  if (!slot_) {
    pendingVelocity_ = v;
    return;
  }
  slot_->body->setLinearVelocity(toBt(v));
  // Zero is written without waking the body, so stopping a sleeping one leaves it asleep; other
  // values must wake it, since Bullet does not move sleeping bodies.
  if (v != Vec3(0.0f)) slot_->body->activate();
}

Vec3 RigidBody::angularVelocity() const {
  return slot_ ? toVec(slot_->body->getAngularVelocity()) : pendingAngular_;
}

void RigidBody::setAngularVelocity(Vec3 w) {
  if (!slot_) {
    pendingAngular_ = w;
    return;
  }
  slot_->body->setAngularVelocity(toBt(w));
  if (w != Vec3(0.0f)) slot_->body->activate();
}

void RigidBody::setKinematic(bool on) {
  kinematic_ = on;
  if (slot_) scene_->applyKinematic(*slot_);
}

void RigidBody::addForce(Vec3 f, ForceMode mode) {
  if (!slot_ || slot_->kinematic) return;
  btRigidBody& b = *slot_->body;
  b.activate();
  switch (mode) {
    case ForceMode::Force:
      b.applyCentralForce(toBt(f));
      break;
    case ForceMode::Acceleration:
      // Dividing by the inverse mass multiplies by the mass: 2 m/s² on a 4 kg body becomes 2 /
      // 0.25 = 8 N.
      b.applyCentralForce(toBt(f) / b.getInvMass());
      break;
    case ForceMode::Impulse:
      b.applyCentralImpulse(toBt(f));
      break;
    case ForceMode::VelocityChange:
      b.setLinearVelocity(b.getLinearVelocity() + toBt(f));
      break;
  }
}

void RigidBody::addTorque(Vec3 t, ForceMode mode) {
  if (!slot_ || slot_->kinematic) return;
  btRigidBody& b = *slot_->body;
  b.activate();
  switch (mode) {
    case ForceMode::Force:
      b.applyTorque(toBt(t));
      break;
    case ForceMode::Acceleration:
      // Inverting the world-space inverse inertia gives the inertia tensor, which turns an angular
      // acceleration into a torque.
      b.applyTorque(b.getInvInertiaTensorWorld().inverse() * toBt(t));
      break;
    case ForceMode::Impulse:
      b.applyTorqueImpulse(toBt(t));
      break;
    case ForceMode::VelocityChange:
      b.setAngularVelocity(b.getAngularVelocity() + toBt(t));
      break;
  }
}

void RigidBody::addRelativeForce(Vec3 localForce, ForceMode mode) {
  addForce(transform().rotation() * localForce, mode);
}

void RigidBody::sleep() {
  if (!slot_ || slot_->kinematic) return;
  btRigidBody& b = *slot_->body;
  b.setLinearVelocity(btVector3(0, 0, 0));
  b.setAngularVelocity(btVector3(0, 0, 0));
  b.forceActivationState(ISLAND_SLEEPING);
}

void RigidBody::wakeUp() {
  if (!slot_ || slot_->kinematic) return;
  btRigidBody& b = *slot_->body;
  // Forced, because Bullet's plain setter refuses to leave DISABLE_DEACTIVATION; a body with
  // wheels gets that state so it does not doze off.
  b.forceActivationState(slot_->wheels.empty() ? ACTIVE_TAG : DISABLE_DEACTIVATION);
  b.setDeactivationTime(0);
}

bool RigidBody::isSleeping() const {
  return slot_ && slot_->body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace kart
