#pragma once
// The kart's looks, shared by every scene that shows the player's kart: the painted body
// "KartSkin", the four wheels "Wheel_1".."Wheel_4" (1 and 2 in front), the steering wheel and the
// licence plate. Physics, controllers and sounds stay with the scene that needs them.
#include <array>
#include <string>

#include "platform/core/scene_object.h"

namespace kart {

struct KartModelDef {
  std::string plateName = "BackNumber";
  std::string plateText = "KART";
  std::string bodySkin = "kart0";
  std::string wheelSkin = "wheel0";
  float wheelRadius = 0.3f;
  Vec3 wheelMount{0.65f, 0.0f, 0.72f};  // front right, wheel centre; the others mirror it
};

struct KartModel {
  SceneObject* skin = nullptr;
  std::array<SceneObject*, 4> wheels{};
  SceneObject* rudder = nullptr;
  SceneObject* plate = nullptr;
};

// Adds the model's parts as children of `kart`, which faces +z.
KartModel buildKartModel(SceneObject& kart, const KartModelDef& def = {});

}  // namespace kart
