/*
 * Turns the sails in proportion to deltaTime, so their speed does not depend on the frame rate.
 */
#include "level/mill.h"

#include "platform/core/world.h"

namespace kart {

void Mill::update() {
  if (SceneObject* m = mill.get())
    m->transform().rotate(Vec3(0, 0, kDegreesPerSecond * static_cast<float>(world().time().deltaTime)));
}

}  // namespace kart
