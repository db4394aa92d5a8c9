/*
 * Places the camera each frame at the preferred point, or closer when a line cast from the kart to
 * that point meets something solid. The chosen place is then turned toward the kart and raised to
 * the minimum height if needed. That last test also sets isInverted in the shared RaceState every
 * frame, both ways.
 */
#include "race/camera_follow_controller.h"

#include <string>

#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_components.h"
#include "race/race_state.h"
#include "saved/game_ids.h"

namespace kart {

bool CameraFollowController::seesThrough(const std::string& n) {
  return n == names::kTank || n == names::kWheelCol || n == names::kGasoline || n == names::kHealthField;
}

void CameraFollowController::start() {
  cam = object().getComponent<Camera>();
}

void CameraFollowController::update() {
  SceneObject* point = maxLength.get();
  SceneObject* target = objectToFollow.get();
  if (!point || !target) return;
  const Vec3 preferred = point->transform().position();
  const Vec3 kartPos = target->transform().position();
  correction = preferred;

  LineHit hit{};
  const PhysicsWorld* physics = world().service<PhysicsWorld>();
  // A hit on a see-through object enters this branch but changes nothing, so the culling flag
  // keeps its state until a frame with no hit at all.
  if (physics && physics->linecast(kartPos, correction, hit)) {
    if (!hit.object || !seesThrough(hit.object->name())) {
      if (cam) cam->useOcclusionCulling = false;
      const float d = glm::distance(kartPos, hit.point);
      // The camera goes straight back along the kart's forward axis, not to the hit point: a wall
      // 3 units away puts it 3 units behind the kart, then at the preferred height.
      correction = kartPos - d * target->transform().forward();
      correction.y = preferred.y;
    }
  } else if (cam && !cam->useOcclusionCulling) {
    cam->useOcclusionCulling = true;
  }

  transform().setPosition(correction);
  // The rotation reads the position just set, so it must come after it.
  transform().setRotation(lookRotation(kartPos - transform().position(), Vec3(0, 1, 0)));
  if (correction.y < kMinHeight) {
    transform().setPosition({correction.x, kMinHeight, correction.z});
    RaceState::of(*this).isInverted = true;
  } else {
    RaceState::of(*this).isInverted = false;
  }
}

}  // namespace kart
