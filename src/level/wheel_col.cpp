#include "level/wheel_col.h"

#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "saved/game_ids.h"

namespace kart {

namespace {
RigidBody* bigWheel(Collider& c) {
  if (c.object().name() != names::kBigWheel) return nullptr;
  return c.attachedRigidBody();  // a prop may be built of several colliders under one body
}
}  // namespace

void WheelCol::update() {
  if (SceneObject* k = kart.get())
    transform().setPositionAndRotation(k->transform().position(), k->transform().rotation());
}

void WheelCol::onTriggerEnter(Collider& other) {
  if (RigidBody* rb = bigWheel(other)) rb->setKinematic(false);
}

void WheelCol::onTriggerExit(Collider& other) {
  if (RigidBody* rb = bigWheel(other)) rb->setKinematic(true);
}

}  // namespace kart
