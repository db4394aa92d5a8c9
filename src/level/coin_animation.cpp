/*
 * Eases the popup's place and colour toward their targets every frame, while a routine started on
 * enabling switches the object off; disabling restores the starting look.
 */
#include "level/coin_animation.h"

#include <algorithm>

#include "platform/core/world.h"

namespace kart {

void CoinAnimation::awake() {
  rect = object().getComponent<UiRect>();
  text = object().getComponent<UiText>();
}

void CoinAnimation::onEnable() { startRoutine(Wait()); }

Routine CoinAnimation::Wait() {
  co_await WaitSeconds{kShownSeconds};
  object().setActive(false);
}

void CoinAnimation::update() {
  const float dt = static_cast<float>(world().time().deltaTime);
  if (!rect || !text) return;
  Vec2& p = rect->anchoredPosition;
  // Covers a share of the remaining way: at dt 0.02 that is 6%, so y goes from -100 to -88. The
  // cap stops a long frame from overshooting.
  p += (kTarget - p) * std::min(1.0f, 3 * dt);
  const float alpha = p.y < 0 ? 0.7f : 0.0f;
  Color& c = text->color;
  const float t = std::min(1.0f, 15 * dt);
  c.r += (1 - c.r) * t;
  c.g += (1 - c.g) * t;
  c.b += (1 - c.b) * t;
  c.a += (alpha - c.a) * t;
}

void CoinAnimation::onDisable() {
  if (text) text->color = {1, 1, 1, 0};
  if (rect) rect->anchoredPosition = kStart;
}

}  // namespace kart
