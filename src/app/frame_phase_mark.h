#pragma once
// A component on a root that outlives scene loads, created before the scenes' own objects, so
// that its update() is the first per-frame call of every frame: the moment the frame's event
// phase is over. The race recorder and the replay hang their per-frame work on it.
#include <functional>

#include "platform/core/component.h"

namespace kart {

class World;

class FramePhaseMark : public Component {
 public:
  std::function<void()> onUpdate;
  void update() override {
    if (onUpdate) onUpdate();
  }

  // Adds one to the world on a root of its own, kept across loads.
  static FramePhaseMark& create(World& world, const char* name);
};

}  // namespace kart
