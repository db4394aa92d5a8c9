#pragma once
// The ghost of the best race and its split text under the race clock (race/ghost_kart.h).
#include "platform/core/scene_registry.h"
#include "scenes/race_parts.h"

namespace kart::race_scene {

// After the kart and the race screen: the split hangs under the kart's clock text.
void buildGhost(SceneBuild& build, RaceParts& parts);

}  // namespace kart::race_scene
