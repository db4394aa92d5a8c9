/*
 * Keeps a wheel registered with the physics scene while it is enabled; without a physics service
 * nothing is added, and the pose falls back to the object's own.
 */
#include "platform/physics/wheel_collider.h"

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/physics/bullet_scene.h"

namespace kart {

WheelCollider::~WheelCollider() {
  if (scene_) scene_->removeWheel(*this);
}

void WheelCollider::onEnable() {
  if (auto* physics = world().service<PhysicsWorld>()) physics->scene().addWheel(*this);
}

void WheelCollider::onDisable() {
  if (scene_) scene_->removeWheel(*this);
  rpm_ = 0;
  grounded_ = false;
  posed_ = false;
}

void WheelCollider::getWorldPose(Vec3& position, Quat& rotation) const {
  if (posed_) {
    position = posePosition_;
    rotation = poseRotation_;
    return;
  }
  // Multiplying the steer on the right turns the wheel about the object's own up axis.
  position = transform().position();
  rotation = transform().rotation() * angleAxisDegrees(steerAngle, {0, 1, 0});
}

}  // namespace kart
