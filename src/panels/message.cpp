/*
 * Runs the popup through two phases that share one flag: a timer routine started on activation
 * sets isClose, and the per-frame update eases toward the pose that flag selects. When the routine
 * deactivates the object, onDisable restores the first pose and clears the flag, so the next
 * showing starts fresh.
 */
#include "panels/message.h"

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/ui/ui_elements.h"

namespace kart {

namespace {

constexpr double kShownSeconds = 1.5;
constexpr double kClosingSeconds = 0.05;
constexpr float kScaleRate = 20;     // per second
constexpr float kPositionRate = 15;  // per second
constexpr float kShownHeight = -15;
constexpr float kClosedHeight = -50;
const Vec2 kFirstPosition{0, 50};
const Vec3 kFirstScale{0.8f, 0.8f, 1};

}  // namespace

void Message::PlayError() {
  if (error) error->play();
}

void Message::PlayBuy() {
  if (buy) buy->play();
}

void Message::awake() { message = object().getComponent<UiRect>(); }

void Message::onEnable() {
  startRoutine(Wait());
  if (object().childCount() > 0)
    if (auto* t = object().child(0).getComponent<UiText>()) t->text.clear();
}

void Message::onDisable() {
  stopAllRoutines();
  if (message) message->anchoredPosition = kFirstPosition;
  transform().setLocalScale(kFirstScale);
  isClose = false;
}

void Message::update() {
  const auto dt = static_cast<float>(time().deltaTime);
  // Each frame covers this share of the remaining distance: at 60 frames a second t is 1/3, so
  // scale 0.8 becomes about 0.87. The clamp makes a frame longer than 0.05 s land on the target
  // instead of overshooting it.
  const float t = std::clamp(dt * kScaleRate, 0.0f, 1.0f);
  const float s = isClose ? 0.0f : 1.0f;
  Vec3 scale = transform().localScale();
  transform().setLocalScale({scale.x + (s - scale.x) * t, scale.y + (s - scale.y) * t, scale.z + (1 - scale.z) * t});
  if (!message) return;
  const float t2 = std::clamp(dt * kPositionRate, 0.0f, 1.0f);
  const float h = isClose ? kClosedHeight : kShownHeight;
  Vec2& p = message->anchoredPosition;
  p = {p.x + (0 - p.x) * t2, p.y + (h - p.y) * t2};
}

Routine Message::Wait() {
  co_await WaitSeconds{kShownSeconds};
  isClose = true;
  co_await WaitSeconds{kClosingSeconds};
  object().setActive(false);
}

}  // namespace kart
