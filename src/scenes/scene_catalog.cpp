/*
 * Ties each scene's build index to the recipe that builds it; a new scene needs a line here.
 */
#include "scenes/scene_catalog.h"

#include "scenes/menu_scene.h"
#include "scenes/plate_scene.h"
#include "scenes/race_scene.h"

namespace kart {

void registerGameScenes(SceneRegistry& registry) {
  registry.add(kMenuScene, menuSceneRecipe());
  registry.add(kRaceScene, raceSceneRecipe());
  registry.add(kPlateScene, plateSceneRecipe());
}

}  // namespace kart
