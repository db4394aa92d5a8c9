#pragma once
// An on-screen driving control (pedal or arrow). What it commands follows from its object's name,
// one of the names in race/drive_control_names.h.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_elements.h"

namespace kart {

class ButtonsController : public Component {
 public:
  // Pedals only: the pedal picture, straightened when the pedal is pressed.
  Ref<SceneObject> pedal;
  // Arrows only: the arrow picture, which shrinks a little and lights up while held, so a
  // finger resting on it (or a key held down) shows.
  Ref<UiImage> arrowPicture;
  static constexpr float kArrowPressedScale = 0.86f;
  static constexpr Color kArrowReleased{1, 1, 1, 0.9f};
  static constexpr Color kArrowPressed{1, 0.82f, 0.2f, 1};

  void awake() override;
  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;

  // What a press passes to Click: the arrows' steering target in degrees.
  static constexpr std::uint8_t kPress = 15;

  // The command step: a press passes kPress, a release 0. Pedals command ±KartController::kPedalTorque
  // scaled by a / kPress (only while RaceState::isCan), arrows ±a degrees.
  void Click(std::uint8_t a);

 private:
  void pedalLook(bool pressed);
  void arrowLook(bool pressed);
  bool isPedal() const;
};

}  // namespace kart
