#pragma once
#include "platform/core/scene_registry.h"

namespace kart {

inline constexpr int kMenuScene = 0;   // also loaded by the name "main"
inline constexpr int kRaceScene = 1;
inline constexpr int kPlateScene = 2;

// Registers the three scenes of the game by build index and name.
void registerGameScenes(SceneRegistry& registry);

}  // namespace kart
