/*
 * Heals the kart while it is inside the volume, with isPlaying linking the trigger events, the
 * effect routine and the physics step. The effect loop has no end of its own; leaving the volume
 * stops it.
 */
#include "race/health_field.h"

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "race/health_controller.h"
#include "saved/game_ids.h"

namespace kart {

namespace {
constexpr float kHealPerStep = 0.001f;
}  // namespace

void HealthField::onTriggerEnter(Collider& other) {
  if (other.object().name() == names::kKart && !isPlaying) startRoutine(Wait());
}

void HealthField::onTriggerExit(Collider& other) {
  if (other.object().name() != names::kKart) return;
  isPlaying = false;
  stopAllRoutines();
}

Routine HealthField::Wait() {
  isPlaying = true;
  while (true) {
    if (VFX_Health) VFX_Health->play();
    co_await WaitSeconds{1};
  }
}

void HealthField::fixedUpdate() {
  HealthController* hc = healthController.get();
  if (!isPlaying || !hc || !(hc->health < 1)) return;
  // Health is raised directly, so healing counts no blow and leaves the trailing bar alone.
  hc->health += kHealPerStep;
  if (hc->healthBar) hc->healthBar->fillAmount = hc->health;
}

void HealthField::update() { transform().rotate({0, 3 * static_cast<float>(world().time().deltaTime), 0}); }

}  // namespace kart
