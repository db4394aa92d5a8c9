#pragma once
// A windmill beside the track: its sails turn 20 degrees a second of game time (one turn in 18 s).
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

namespace kart {

class Mill : public Component {
 public:
  static constexpr float kDegreesPerSecond = 20;

  Ref<SceneObject> mill;  // the part that turns, about its own z axis

  void update() override;
};

}  // namespace kart
