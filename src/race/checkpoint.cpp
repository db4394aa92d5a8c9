#include "race/checkpoint.h"

#include "platform/physics/collider.h"
#include "race/checkpoints_controller.h"
#include "race/race_state.h"

namespace kart {

void Checkpoint::onTriggerEnter(Collider& other) {
  CheckpointsController* course = controller.get();
  if (!course) return;
  // Only the kart counts: its colliders move with its rigid body.
  RigidBody* body = other.attachedRigidBody();
  SceneObject* kart = course->kart.get();
  if (!kart || !body || &body->object() != kart) return;
  RaceState::of(*this).nowCheckpoint = number;
  course->Checking();
}

}  // namespace kart
