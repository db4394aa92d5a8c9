/*
 * Turns presses and releases of one on-screen control into a driving command in the shared
 * RaceState, with the object's name choosing the field and the sign. Both events take the same
 * path through Click, a press with kPress and a release with 0. The two look methods then run, and
 * isPedal sorts them so that at most one changes the picture.
 */
#include "race/buttons_controller.h"

#include "race/drive_control_names.h"
#include "race/kart_controller.h"
#include "race/race_state.h"

namespace kart {

namespace {
static_assert(KartController::kPedalTorque % ButtonsController::kPress == 0,
              "a held pedal must command exactly the kart's pedal torque");
constexpr std::int32_t kTorquePerUnit = KartController::kPedalTorque / ButtonsController::kPress;
}  // namespace

// Click writes Vertical only while isCan is true. The gate covers releases too, so while it is
// false Vertical keeps its last value.
void ButtonsController::awake() { RaceState::of(*this).isCan = true; }

void ButtonsController::onPointerDown(const PointerEvent&) {
  Click(kPress);
  pedalLook(true);
  arrowLook(true);
}

void ButtonsController::onPointerUp(const PointerEvent&) {
  Click(0);
  pedalLook(false);
  arrowLook(false);
}

void ButtonsController::Click(std::uint8_t a) {
  RaceState& race = RaceState::of(*this);
  const std::string& n = name();
  const std::int32_t v = a;
  if (n == controls::kReversePedal || n == controls::kReverseArrow) {
    if (race.isCan) race.Vertical = -kTorquePerUnit * v;
  } else if (n == controls::kForwardPedal || n == controls::kForwardArrow) {
    if (race.isCan) race.Vertical = kTorquePerUnit * v;
  } else if (n == controls::kRightArrow) {
    // Steering is not gated by isCan. Both arrows write this one field, so the latest event
    // decides: right pressed gives 15, left pressed -15, either released 0.
    race.HorizontalInt = v;
  } else if (n == controls::kLeftArrow) {
    race.HorizontalInt = -v;
  }
}

bool ButtonsController::isPedal() const {
  const std::string& n = name();
  return n == controls::kReversePedal || n == controls::kForwardPedal;
}

void ButtonsController::arrowLook(bool pressed) {
  UiImage* picture = arrowPicture.get();
  if (!picture || isPedal()) return;
  float s = pressed ? kArrowPressedScale : 1.0f;
  picture->transform().setLocalScale({s, s, 1});
  picture->color = pressed ? kArrowPressed : kArrowReleased;
}

void ButtonsController::pedalLook(bool pressed) {
  if (!isPedal()) return;
  if (!pressed) {
    transform().setRotation(identityRotation());
    return;
  }
  if (pedal) pedal->transform().setRotation(identityRotation());
  // Tipped back about 43.7°, with a slight turn that follows the side the pedal is mirrored to.
  transform().setRotation(normalizedQuat(-0.4f, 0, 0.02f * transform().localScale().x, 1));
}

}  // namespace kart
