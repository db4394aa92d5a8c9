#include "scenes/run_summary.h"

#include "platform/core/world.h"
#include "platform/store/store.h"
#include "race/checkpoints_controller.h"
#include "race/health_controller.h"
#include "race/kart_controller.h"
#include "race/race_state.h"
#include "saved/saved_keys.h"
#include "scenes/scene_catalog.h"

namespace kart {

RunSummary summarizeRun(const World& world) {
  RunSummary s;
  s.scene = world.activeSceneName();
  s.frames = static_cast<long>(world.time().frame);
  s.seconds = world.time().gameSeconds();
  if (world.activeSceneIndex() != kRaceScene) return s;

  const RaceState* race = world.service<RaceState>();
  if (!race) return s;
  s.raceClock = race->time / 50.0;
  s.laps = race->circles;
  s.hits = race->hits;
  s.finished = race->circles >= CheckpointsController::kLaps;
  if (SceneObject* k = world.find("Kart"))
    if (auto* kc = k->getComponent<KartController>()) {
      s.coins = world.store().getInt(saved::MoneyPlay) - kc->moneyPlay;
      s.gasoline = kc->gasoline;
    }
  if (SceneObject* h = world.find("Health"))
    if (auto* hc = h->getComponent<HealthController>()) s.health = hc->health;
  return s;
}

}  // namespace kart
