/*
 * Stores the latest movePosition target and applies it once in fixedUpdate, keeping z; a newer
 * target replaces one still waiting.
 */
#include "platform/physics/rigid_body_2d.h"

#include "platform/core/scene_object.h"

namespace kart {

void RigidBody2D::movePosition(Vec2 p) {
  target_ = p;
  pending_ = true;
}

Vec2 RigidBody2D::position() const {
  Vec3 p = transform().position();
  return {p.x, p.y};
}

void RigidBody2D::fixedUpdate() {
  if (!pending_) return;
  pending_ = false;
  Vec3 p = transform().position();
  transform().setPosition({target_.x, target_.y, p.z});
}

}  // namespace kart
