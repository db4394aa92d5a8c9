/*
 * Assembles the menu scene as three ordered stages sharing one MenuParts, where each stage relies
 * on objects the earlier ones stored.
 */
#include "scenes/menu_scene.h"

#include <memory>

#include "saved/game_ids.h"
#include "scenes/menu_parts.h"

namespace kart {

SceneRecipe menuSceneRecipe() {
  SceneRecipe recipe;
  recipe.name = kMenuSceneName;
  auto parts = std::make_shared<MenuParts>();
  // Emptied first, so that running the recipe again never starts from the last build's references.
  recipe.stages.push_back([parts](SceneBuild& b) {
    *parts = MenuParts{};
    menu_scene::buildGarage(b, *parts);
  });
  recipe.stages.push_back([parts](SceneBuild& b) { menu_scene::buildScreen(b, *parts); });
  recipe.stages.push_back([parts](SceneBuild& b) {
    menu_scene::buildShop(*parts);
    menu_scene::buildPanels(*parts);
    menu_scene::buildAchievementsPanel(b, *parts);
  });
  return recipe;
}

}  // namespace kart
