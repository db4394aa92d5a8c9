#include "race/buttons_controller.h"

#include "race/kart_controller.h"

namespace kart {

void ButtonsController::awake() { isCan = true; }

void ButtonsController::onPointerDown(const PointerEvent&) {
  Click(15);
  pedalLook(true);
}

void ButtonsController::onPointerUp(const PointerEvent&) {
  Click(0);
  pedalLook(false);
}

void ButtonsController::Click(std::uint8_t a) {
  const std::string& n = name();
  const std::int32_t v = a;
  if (n == "pedal_1" || n == "arrow_bg1") {
    if (isCan) KartController::Vertical = -25 * v;
  } else if (n == "pedal_2" || n == "arrow_bg2") {
    if (isCan) KartController::Vertical = 25 * v;
  } else if (n == "arrow_bg3") {
    KartController::HorizontalInt = v;
  } else if (n == "arrow_bg4") {
    KartController::HorizontalInt = -v;
  }
}

void ButtonsController::pedalLook(bool pressed) {
  const std::string& n = name();
  if (n != "pedal_1" && n != "pedal_2") return;
  if (!pressed) {
    transform().setRotation(identityRotation());
    return;
  }
  if (pedal) pedal->transform().setRotation(identityRotation());
  // Tipped back about 43.7°, with a slight turn that follows the side the pedal is mirrored to.
  transform().setRotation(normalizedQuat(-0.4f, 0, 0.02f * transform().localScale().x, 1));
}

}  // namespace kart
