#include "race/camera_steady.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/render/render_components.h"
#include "race/camera_follow_controller.h"

namespace kart {

void CameraSteady::start() { cam_ = object().getComponent<Camera>(); }

void CameraSteady::update() {
  Camera* cam = cam_.get();
  const SceneObject* target = kart.get();
  if (!cam || !target) return;
  const Transform& k = target->transform();
  const Vec3 kartPos = k.position();
  const Vec3 forward = k.forward();
  const Vec3 flat(forward.x, 0, forward.z);
  if (glm::length(flat) > 0.2f) heading_ = glm::normalize(flat);
  const float pitch = std::asin(std::clamp(forward.y, -1.0f, 1.0f));
  if (!started_) {
    pitch_ = pitch;
    started_ = true;
  }
  const float dt = static_cast<float>(world().time().deltaTime);
  pitch_ += (pitch - pitch_) * std::min(1.0f, kRate * dt);
  pitch_ = std::clamp(pitch_, -kMaxPitch, kMaxPitch);

  // Turn the camera's place about the kart by the pitch the view does not follow: the rotation
  // that takes the kart's forward onto the steady one.
  const Vec3 steady = std::cos(pitch_) * heading_ + std::sin(pitch_) * Vec3(0, 1, 0);
  const Vec3 axis = glm::cross(forward, steady);
  const float angle = std::acos(std::clamp(glm::dot(forward, steady), -1.0f, 1.0f));
  const Vec3 placed = transform().position();
  Vec3 drawn = placed;
  if (glm::length(axis) > 1e-5f && angle > 1e-4f) drawn = kartPos + glm::angleAxis(angle, glm::normalize(axis)) * (placed - kartPos);
  drawn.y = std::max(drawn.y, CameraFollowController::kMinHeight);
  cam->steadyOffset = drawn - placed;
  cam->steadyTurn = lookRotation(kartPos - drawn, Vec3(0, 1, 0)) * glm::inverse(transform().rotation());
}

}  // namespace kart
