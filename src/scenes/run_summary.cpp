#include "scenes/run_summary.h"

#include "menu/start_camera.h"
#include "level/ads.h"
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
  const Store& store = world.store();
  s.energy = store.getInt(saved::Energy);
  s.money = store.getInt(saved::Money);
  s.diamond = store.getInt(saved::Diamond);
  s.language = store.getInt(saved::Language);
  if (world.activeSceneIndex() == kMenuScene)
    if (SceneObject* cam = world.find("Main Camera"))
      if (auto* menu = cam->getComponent<StartCamera>()) s.canPlay = menu->isCanPlay;
  const Device& device = world.device();
  if (device.screenWidth > 0) s.resolution = static_cast<double>(device.renderWidth) / device.screenWidth;
  if (world.activeSceneIndex() != kRaceScene) return s;

  const RaceState* race = world.service<RaceState>();
  if (!race) return s;
  s.raceClock = race->time / 50.0;
  s.laps = race->circles;
  s.finished = race->circles >= CheckpointsController::kLaps;
  s.result = s.finished ? "finished" : race->isWin ? "lost" : "running";
  s.hits = race->hits;
  if (SceneObject* a = world.find("Ads"))
    if (auto* ads = a->getComponent<Ads>()) s.revived = ads->revived;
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
