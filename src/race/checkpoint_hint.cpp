#include "race/checkpoint_hint.h"

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/physics/rigid_body.h"
#include "race/race_state.h"

namespace kart {

namespace {

constexpr float kStillSpeed = 0.015f;  // units per second: the kart is not moving
constexpr float kMovingSpeed = 1;      // units per second: the kart moves again
constexpr float kFadeIn = 0.8f;        // alpha per second
constexpr float kFadeOut = 1.5f;

}  // namespace

float CheckpointHint::kartSpeed() const { return kart ? glm::length(kart->velocity()) : 0.0f; }

void CheckpointHint::start() {
  RaceState::of(*this).isInverted = false;
  image = object().getComponent<UiImage>();
  rect = object().getComponent<UiRect>();
  if (image) image->setEnabled(false);
  startRoutine(Cheking());
}

Routine CheckpointHint::Cheking() {
  while (true) {
    co_await WaitSeconds{1};
    const float s = kartSpeed();
    const RaceState& race = RaceState::of(*this);
    const bool stuck = race.Vertical != 0 && s < kStillSpeed;
    if ((stuck || race.isInverted) && !isStart) startRoutine(Wait());
    else if (s > kMovingSpeed) StopAnim();
  }
}

void CheckpointHint::StopAnim() {
  // Also ends the Cheking that may be calling this; it leaves at its next wait.
  stopAllRoutines();
  if (image) image->setEnabled(false);
  isStart = false;
  startRoutine(Cheking());
}

Routine CheckpointHint::Wait() {
  isStart = true;
  co_await WaitSeconds{1};
  // A kart that got moving during the arming second shows nothing until the next StopAnim.
  if (kartSpeed() >= kStillSpeed || !image) co_return;
  image->setEnabled(true);
  image->color = {1, 1, 1, 0};
  bool fadingOut = false;
  while (true) {
    const auto dt = static_cast<float>(world().time().deltaTime);
    float& alpha = image->color.a;
    if (!fadingOut) {
      if (alpha < 1) {
        alpha += kFadeIn * dt;
      } else {
        fadingOut = true;
        co_await WaitSeconds{0.5};
      }
    } else if (alpha > 0) {
      alpha -= kFadeOut * dt;
    } else {
      fadingOut = false;
    }
    if (rect) rect->sizeDelta = Vec2(90 + 20 * image->color.a);
    co_await NextFrame{};
  }
}

}  // namespace kart
