#include "race/camera_steady.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_components.h"
#include "race/camera_follow_controller.h"

namespace kart {

void CameraSteady::start() { cam_ = object().getComponent<Camera>(); }

void CameraSteady::update() {
  Camera* cam = cam_.get();
  const SceneObject* target = kart.get();
  const SceneObject* preferred = point.get();
  if (!cam || !target || !preferred) return;
  const Transform& k = target->transform();
  const Vec3 kartPos = k.position();
  const Vec3 forward = k.forward();
  const Vec3 flat(forward.x, 0, forward.z);
  if (glm::length(flat) > 0.2f) heading_ = glm::normalize(flat);
  // Following a nose thrown up would sink the view behind the kart until it looked up into it.
  const float pitch = std::min(std::asin(std::clamp(forward.y, -1.0f, 1.0f)), 0.0f);
  if (!started_) {
    pitch_ = pitch;
    started_ = true;
  }
  const float dt = static_cast<float>(world().time().deltaTime);
  pitch_ += (pitch - pitch_) * std::min(1.0f, kRate * dt);
  pitch_ = std::clamp(pitch_, -kMaxPitch, 0.0f);

  // The point where it sits on the kart, carried by the steady frame instead of the kart's own:
  // its distance and its height over the kart stay whatever the kart's roll and pitch.
  const Vec3 onKart = glm::inverse(k.rotation()) * (preferred->transform().position() - kartPos);
  const Vec3 steady = std::cos(pitch_) * heading_ + std::sin(pitch_) * Vec3(0, 1, 0);
  Vec3 drawn = kartPos + lookRotation(steady, Vec3(0, 1, 0)) * onKart;
  // The follow camera's line test is of its own point, which a rolled kart swings aside: this
  // one is of the drawn point, and only reads the physics.
  LineHit hit{};
  const PhysicsWorld* physics = world().service<PhysicsWorld>();
  if (physics && physics->linecast(kartPos, drawn, hit) && !(hit.object && CameraFollowController::seesThrough(hit.object->name()))) {
    const float height = drawn.y;
    drawn = kartPos - glm::distance(kartPos, hit.point) * heading_;
    drawn.y = height;
  }
  drawn.y = std::max(drawn.y, CameraFollowController::kMinHeight);
  cam->steadyOffset = drawn - transform().position();
  cam->steadyTurn = lookRotation(kartPos - drawn, Vec3(0, 1, 0)) * glm::inverse(transform().rotation());
}

}  // namespace kart
