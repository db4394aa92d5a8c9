#include "level/canister_pointer.h"

#include <cmath>

#include "race/canisters.h"
#include "race/kart_controller.h"

namespace kart {

void CanisterPointer::update() {
  KartController* k = kart.get();
  UiRect* a = arrow.get();
  if (!k || !a) return;
  const Transform& t = k->transform();
  SceneObject* can = nearestCanister(k->Gasoline, t.position());
  a->object().setActive(can != nullptr);
  if (!can) return;
  Vec3 to = can->transform().position() - t.position();
  Vec3 forward = t.forward();
  to.y = forward.y = 0;
  const Vec3 right(forward.z, 0, -forward.x);
  // Positive to the right of the kart; the UI turns counter-clockwise for positive angles.
  const float degrees = glm::degrees(std::atan2(glm::dot(to, right), glm::dot(to, forward)));
  a->transform().setLocalRotation(eulerDegrees(0, 0, -degrees));
}

}  // namespace kart
