/*
 * Steps the offer through its phases in update: growing while isScale is set, pulsing while the
 * ring drains, shrinking once it is empty. Wait only flips anim, which picks the pulse's target
 * size. Expiry, the back key and Decline all end in endWithResults, and ended_ keeps that to a
 * single run.
 */
#include "level/panel_video.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"

namespace kart {

void PanelVideo::onEnable() {
  isScale = true;
  anim = false;
  if (pause) pause->interactable = false;
  if (outside) outside->setActive(true);
  startRoutine(Wait());
}

Routine PanelVideo::Wait() {
  for (;;) {
    co_await WaitSeconds{0.3};
    anim = !anim;
  }
}

void PanelVideo::update() {
  if (ended_) return;
  const auto dt = static_cast<float>(world().time().deltaTime);
  Vec3 s = transform().localScale();
  if (isScale) {
    // Covers a share of the remaining distance, 0.4 of it at dt 0.02; the cap at 1 keeps a long
    // frame from overshooting.
    s += (Vec3(1, 1, 0) - s) * std::min(1.0f, 20 * dt);
    // The x scale in hundredths, rounded half to even, as the grow-in's end test.
    if (std::nearbyint(s.x * 100) == 100) isScale = false;
  }
  UiImage* ring = hoop.get();
  if (ring && ring->fillAmount != 0) {
    // The clamp lands on exactly 0, which the expiry test below compares with.
    ring->fillAmount = std::max(0.0f, ring->fillAmount - 0.25f * dt);
    if (!isScale) {
      const float t = anim ? 1.05f : 0.95f;
      s += (Vec3(t, t, 0) - s) * std::min(1.0f, 15 * dt);
    }
  }
  // Without a ring the offer counts as expired from the first frame.
  const bool expired = !ring || ring->fillAmount == 0;
  if (expired && s.x > 0) {
    s.x -= 10 * dt;
    s.y -= 10 * dt;
  }
  transform().setLocalScale(s);
  if (expired && s.x <= 0) return endWithResults();
  if (input().backPressed) endWithResults();
}

void PanelVideo::endWithResults() {
  // Set first, so that an update or a tap arriving before the removal does not end the offer
  // again.
  ended_ = true;
  if (panelResults) panelResults->setActive(true);
  world().destroy(object());
}

void PanelVideo::Decline() {
  if (!ended_) endWithResults();
}

// The ring is refilled for the next showing, and the endless Wait is stopped so that enabling
// again does not run two of them.
void PanelVideo::onDisable() {
  if (hoop) hoop->fillAmount = 1;
  if (outside) outside->setActive(false);
  stopAllRoutines();
}

void PanelVideo::onDestroy() {
  if (outside) outside->setActive(false);
}

}  // namespace kart
