/*
 * Registers a collider with its world's physics scene when it is enabled, and takes it out on
 * disable or destruction if scene_ is set.
 */
#include "platform/physics/collider.h"

#include "platform/core/world.h"
#include "platform/physics/bullet_scene.h"

namespace kart {

Collider::~Collider() {
  if (scene_) scene_->removeCollider(*this, false);
}

void Collider::onEnable() {
  if (auto* physics = world().service<PhysicsWorld>()) physics->scene().addCollider(*this);
}

void Collider::onDisable() {
  if (scene_) scene_->removeCollider(*this);
}

}  // namespace kart
