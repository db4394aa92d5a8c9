/*
 * Compares the camera's state with the view in each late update and switches the view only when
 * they disagree.
 */
#include "level/cockpit.h"

namespace kart {

void Cockpit::lateUpdate() {
  SceneObject* v = view.get();
  const Camera* cam = raceCamera.get();
  if (!v || !cam) return;
  const bool driversView = !cam->enabled();
  if (v->activeSelf() != driversView) v->setActive(driversView);
}

}  // namespace kart
