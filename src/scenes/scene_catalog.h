#pragma once
#include "platform/core/scene_registry.h"
#include "saved/game_ids.h"

namespace kart {

// Registers the three scenes of the game by build index and name.
void registerGameScenes(SceneRegistry& registry);

}  // namespace kart
