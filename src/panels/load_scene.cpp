/*
 * Picks the picture for this load, stores the index for the next one and starts the load whose
 * progress the bar copies each frame. A direct load sets the handle at once, while a replay leaves
 * it empty until the menu scene is active, so the bar follows only the race load. The replay
 * routine ends by destroying its own object.
 */
#include "panels/load_scene.h"

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/store/store.h"
#include "saved/game_ids.h"
#include "saved/saved_keys.h"

namespace kart {

namespace {


}  // namespace

void LoadScene::start() {
  Store& s = store();
  int picture = s.getInt(saved::LoadScene);
  // A hand-edited store may hold any number; show the first picture for it.
  if (picture < 0 || picture >= static_cast<int>(introes.size())) picture = 0;
  if (intro) intro->sprite = introes[static_cast<std::size_t>(picture)];
  int next = picture + 1;
  // Picture 2 gives next = 3, which is stored as 0.
  s.setInt(saved::LoadScene, next >= 3 ? 0 : next);
  if (id > 1) {
    startRoutine(Replay());
    return;
  }
  operation = world().loadSceneAsync(id);
}

void LoadScene::update() {
  if (operation && progressBar) progressBar->fillAmount = operation->progress;
}

Routine LoadScene::Replay() {
  World& w = world();
  if (object().parent()) logLine(name(), "not a root: its whole root outlives the loads");
  // Has to precede the first load, since this routine must live on to start the second.
  w.keepAcrossLoads(object());
  w.loadSceneAsync(kMenuScene);
  while (w.activeSceneIndex() != kMenuScene) co_await NextFrame{};
  operation = w.loadSceneAsync(kRaceScene);
  while (w.activeSceneIndex() != kRaceScene) co_await NextFrame{};
  w.destroy(object());
}

}  // namespace kart
