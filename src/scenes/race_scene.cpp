#include "scenes/race_scene.h"

#include <memory>

#include "platform/core/world.h"
#include "level/race_music.h"
#include "race/autopilot.h"
#include "race/race_state.h"
#include "saved/game_ids.h"
#include "scenes/race_cockpit.h"
#include "scenes/race_course.h"
#include "scenes/race_feel.h"
#include "scenes/race_ghost.h"
#include "scenes/race_hazards.h"
#include "scenes/race_hud.h"
#include "scenes/race_kart.h"
#include "scenes/race_level.h"
#include "scenes/race_minimap.h"
#include "scenes/race_parts.h"
#include "scenes/race_scenery.h"
#include "scenes/race_shots.h"
#include "scenes/race_track.h"

namespace kart {

SceneRecipe raceSceneRecipe() {
  SceneRecipe recipe;
  recipe.name = kRaceSceneName;
  // The parts are handed from stage to stage; the last stage finishes the wiring.
  auto parts = std::make_shared<RaceParts>();
  recipe.stages.push_back([parts](SceneBuild& b) {
    *parts = RaceParts{};
    // First of the race's objects, so that the race state is there when the others wake up.
    b.root("Race").addComponent<RaceState>();
    race_scene::buildLandscape(b);
    race_scene::buildScenery(b);
  });
  recipe.stages.push_back([parts](SceneBuild& b) { race_scene::buildCourse(b, *parts); });
  recipe.stages.push_back([parts](SceneBuild& b) {
    race_scene::buildKart(b, *parts);
    race_scene::buildIntroShots(b);
  });
  recipe.stages.push_back([parts](SceneBuild& b) {
    race_scene::buildHud(b, *parts);
    race_scene::buildMinimap(b, *parts);
    race_scene::buildFeel(b, *parts);
    race_scene::buildGhost(b, *parts);
  });
  recipe.stages.push_back([parts](SceneBuild& b) {
    race_scene::buildLevel(b, *parts);
    race_scene::buildCockpit(b, *parts);
    b.root("RaceMusic").addComponent<RaceMusic>();
    race_scene::buildPanels(b, *parts);
  });
  // After the HUD and its buttons: the force field takes its button, the popup its canvas.
  recipe.stages.push_back([parts](SceneBuild& b) { race_scene::buildHazards(b, *parts); });
  // Keep last: it binds what every earlier stage built.
  recipe.stages.push_back([parts](SceneBuild&) { race_scene::wireLevel(*parts); });
  return recipe;
}

void enableAutopilot(World& world, bool quitWhenOver, Autopilot::Mode mode) {
  for (std::size_t i = 0; i < world.rootCount(); ++i)
    if (auto* pilot = world.root(i).getComponent<Autopilot>()) {
      pilot->quitWhenOver = quitWhenOver;
      pilot->mode = mode;
      return;
    }
  // Kept across scene loads: it drives whenever a race scene with a kart is running.
  auto root = std::make_unique<SceneObject>("Autopilot");
  auto& pilot = root->addComponent<Autopilot>();
  pilot.path = race_track::centreLine().points();
  pilot.quitWhenOver = quitWhenOver;
  pilot.mode = mode;
  world.keepAcrossLoads(world.add(std::move(root)));
}

}  // namespace kart
