#pragma once
// A trigger volume that travels with the kart and lets the big wheel props ("BigWheel") move
// physically only while the kart is near them: they are simulated inside it and frozen, where
// they stand or lie, outside it. Keeps the props from costing physics time far from the kart.
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

namespace kart {

class WheelCol : public Component {
 public:
  Ref<SceneObject> kart;  // followed every frame

  void update() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;
};

}  // namespace kart
