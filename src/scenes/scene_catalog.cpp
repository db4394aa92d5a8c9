#include "scenes/scene_catalog.h"

#include "scenes/plate_scene.h"
#include "scenes/race_scene.h"

namespace kart {

namespace {

// Until a scene has its builder, it holds a camera and a named root so that loading works.
SceneRecipe placeholder(const char* name) {
  SceneRecipe r;
  r.name = name;
  r.stages.push_back([name](SceneBuild& b) {
    SceneObject& root = b.root(std::string("Scene ") + name);
    root.createChild("Main Camera");
  });
  return r;
}

}  // namespace

void registerGameScenes(SceneRegistry& registry) {
  registry.add(kMenuScene, placeholder("main"));
  registry.add(kRaceScene, raceSceneRecipe());
  registry.add(kPlateScene, plateSceneRecipe());
}

}  // namespace kart
