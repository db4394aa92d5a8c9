#pragma once
// The cockpit seen from the second camera (the driver's view), "Cockpit" under "DriverCamera".
#include "platform/core/scene_registry.h"
#include "scenes/race_parts.h"

namespace kart::race_scene {

void buildCockpit(SceneBuild& build, RaceParts& parts);

}  // namespace kart::race_scene
