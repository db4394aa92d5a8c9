#pragma once
// The menu scene (build index 0, "main"): the garage with the player's kart, balances, energy,
// the shop and the menu's panels.
#include "platform/core/scene_registry.h"

namespace kart {

SceneRecipe menuSceneRecipe();

}  // namespace kart
