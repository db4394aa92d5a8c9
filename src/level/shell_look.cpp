/*
 * While the body exists, each frame emits smoke and scales body and tip by their distance from the
 * camera.
 */
#include "level/shell_look.h"

#include <algorithm>

#include "platform/core/world.h"

namespace kart {

// Linear between the two limits: 1.5 units gives 0, 3.75 gives 0.5, and 6 or more gives 1.
float ShellLook::scaleAt(float distance) { return std::clamp((distance - kHidden) / (kFull - kHidden), 0.0f, 1.0f); }

void ShellLook::start() { camera_ = world().find("Camera"); }

void ShellLook::lateUpdate() {
  SceneObject* b = body.get();
  if (!b) return;  // exploded: the body is gone, and so is the trail's reason
  if (ParticleSystem* t = trail.get()) t->play();
  const SceneObject* cam = camera_.get();
  // Without a camera the shell is drawn at full size.
  const float scale = cam ? scaleAt(glm::length(cam->transform().position() - object().transform().position())) : 1.0f;
  b->transform().setLocalScale(Vec3(scale));
  if (SceneObject* t = tip.get()) t->transform().setLocalScale(Vec3(scale));
}

}  // namespace kart
