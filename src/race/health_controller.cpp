/*
 * Applies each health change at once to the front bar and lets the one behind catch up through a
 * delayed routine. Regeneration bypasses that entry, so it counts no blow and restarts no drain.
 */
#include "race/health_controller.h"

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "race/kart_controller.h"
#include "saved/game_ids.h"

namespace kart {

namespace {
constexpr float kRegenPerStep = 0.00005f;
constexpr float kDrainPerSecond = 1.7f;
}  // namespace

void HealthController::_HealthController(float damage) {
  if (damage > 0) {
    ++blows;
    lastBlow = damage;
  }
  if (healthBarBG) healthBarBG->fillAmount = health;
  health = std::min(health - damage, 1.0f);
  if (healthBar) healthBar->fillAmount = health;
  // Written as a negation so that a NaN health also ends the race.
  if (!(health > 0)) {
    health = 0;
    // Fill amounts are 0..1: the bar must not be left at the overshoot below zero.
    if (healthBar) healthBar->fillAmount = 0;
    if (healthBarBG) healthBarBG->fillAmount = 0;
    if (SceneObject* k = world().find(names::kKart))
      if (auto* kc = k->getComponent<KartController>()) kc->Win();
  }
  // A new change cancels the running drain, so the one-second delay starts over.
  stopAllRoutines();
  startRoutine(HealthBG());
}

Routine HealthController::HealthBG() {
  co_await WaitSeconds{1};
  while (UiImage* bar = healthBarBG.get()) {
    // Healing leaves this bar below health, so it snaps up; a drop of 0.34 drains in about 0.2 s.
    if (bar->fillAmount < health) {
      bar->fillAmount = health;
      co_return;
    }
    bar->fillAmount -= kDrainPerSecond * static_cast<float>(world().time().deltaTime);
    co_await NextFrame{};
  }
}

void HealthController::fixedUpdate() {
  if (health >= 1) return;
  health += kRegenPerStep;
  if (healthBar) healthBar->fillAmount = health;
}

}  // namespace kart
