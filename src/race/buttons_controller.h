#pragma once
// An on-screen driving control (pedal or arrow). What it commands follows from its object's name:
// "pedal_1"/"arrow_bg1" reverse, "pedal_2"/"arrow_bg2" forward, "arrow_bg3" right, "arrow_bg4" left.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

namespace kart {

class ButtonsController : public Component {
 public:
  // The pedals may change KartController::Vertical; false while the tank is empty.
  static inline bool isCan = true;

  // Pedals only: the pedal picture, straightened when the pedal is pressed.
  Ref<SceneObject> pedal;

  void awake() override;
  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;

  // The command step: a press passes 15, a release 0. Pedals give ±25·a N·m, arrows ±a degrees.
  void Click(std::uint8_t a);

 private:
  void pedalLook(bool pressed);
};

}  // namespace kart
