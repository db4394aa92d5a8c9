#pragma once
// One checkpoint volume of the course (a trigger tagged "Respawn"). When the kart drives in, it
// records its number as the checkpoint entered last and lets the course evaluate it.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace kart {

class CheckpointsController;

class Checkpoint : public Component {
 public:
  std::uint8_t number = 0;                // 0 is the start and finish, then 1..14 along the course
  Ref<CheckpointsController> controller;  // set by the scene builder

  void onTriggerEnter(Collider& other) override;
};

}  // namespace kart
