/*
 * Collects a report from whatever the world holds at the moment of the call. Values found in every
 * scene (scene, time, resolution, store balances, best clock) come first, then those of the active
 * scene. Outside the race it returns early, so the optional race fields stay empty; inside it, a
 * missing object or component skips only the fields read from it.
 */
#include "scenes/run_summary.h"

#include <cstdio>

#include "level/ads.h"
#include "menu/popup.h"
#include "menu/start_camera.h"
#include "platform/core/world.h"
#include "platform/store/store.h"
#include "race/best_race.h"
#include "race/checkpoints_controller.h"
#include "race/ghost_kart.h"
#include "race/health_controller.h"
#include "race/kart_controller.h"
#include "race/race_state.h"
#include "saved/game_ids.h"
#include "saved/saved_keys.h"
#include "scenes/scene_catalog.h"

namespace kart {

namespace {

// Gives nothing for a null plate or one without a MeshRenderer, so the summary field stays empty
// instead of naming a made-up colour.
std::optional<std::string> plateColour(const SceneObject* plate) {
  const auto* r = plate ? plate->getComponent<MeshRenderer>() : nullptr;
  if (!r) return std::nullopt;
  const Color c = r->material.color;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f,%.3f,%.3f,%.3f", static_cast<double>(c.r), static_cast<double>(c.g),
                static_cast<double>(c.b), static_cast<double>(c.a));
  return buf;
}

}  // namespace

RunSummary summarizeRun(const World& world) {
  RunSummary s;
  s.scene = world.activeSceneName();
  s.frames = static_cast<long>(world.time().frame);
  s.seconds = world.time().gameSeconds();
  const Device& device = world.device();
  // A zero screen width leaves the default of 1. The cast keeps the fraction: 960 rendered on 1280
  // gives 0.75.
  if (device.screenWidth > 0) s.resolution = static_cast<double>(device.renderWidth) / device.screenWidth;
  const Store& store = world.store();
  s.energy = store.getInt(saved::Energy);
  s.money = store.getInt(saved::Money);
  s.diamond = store.getInt(saved::Diamond);
  s.language = store.getInt(saved::Language);
  if (world.activeSceneIndex() == kMenuScene) {
    if (StartCamera* menu = StartCamera::find(world)) {
      s.canPlay = menu->isCanPlay;
      if (const UiText* text = menu->message ? menu::popupText(*menu->message) : nullptr) s.popup = text->text;
      s.plate = plateColour(menu->backNumber.get());
    }
    if (const SceneObject* field = world.find(names::kReportField))
      if (const auto* f = field->getComponent<UiInputField>()) s.reportText = f->text;
  }
  const BestRace* best = world.service<BestRace>();
  // Clocks are kept in physics steps and turned into seconds here. This runs before the scene
  // check, so the menu reports the record too.
  if (best && best->clock) s.best = *best->clock / static_cast<double>(Time::kPhysicsStepsPerSecond);
  if (world.activeSceneIndex() != kRaceScene) return s;

  const RaceState* race = world.service<RaceState>();
  if (!race) return s;
  // A finished race counts at once if it beats the record: with 6000 steps on record, 5900
  // replaces it, while a tie or an unfinished race does not. The order of the tests keeps an empty
  // clock from being read.
  if (race->circles >= CheckpointsController::kLaps && (!best || !best->clock || race->time < *best->clock))
    s.best = race->time / static_cast<double>(Time::kPhysicsStepsPerSecond);
  if (SceneObject* g = world.find(names::kGhost))
    if (auto* ghost = g->getComponent<GhostKart>()) s.ghostSplit = ghost->lastSplit;
  s.raceClock = race->time / static_cast<double>(Time::kPhysicsStepsPerSecond);
  s.laps = race->circles;
  s.finished = race->circles >= CheckpointsController::kLaps;
  // The laps are tested first because isWin alone reads as "lost" here; a race with all its laps
  // must not get that far.
  s.result = s.finished ? "finished" : race->isWin ? "lost" : "running";
  s.hits = race->hits;
  if (SceneObject* a = world.find(names::kAds))
    if (auto* ads = a->getComponent<Ads>()) s.revived = ads->revived;
  if (SceneObject* k = world.find(names::kKart))
    if (auto* kc = k->getComponent<KartController>()) {
      // The stored count less the one the kart holds: 130 stored and 100 in the kart reports 30.
      s.coins = world.store().getInt(saved::MoneyPlay) - kc->moneyPlay;
      s.gasoline = kc->gasoline;
      s.plate = plateColour(kc->backNumber.get());
    }
  if (SceneObject* h = world.find(names::kHealth))
    if (auto* hc = h->getComponent<HealthController>()) s.health = hc->health;
  return s;
}

}  // namespace kart
