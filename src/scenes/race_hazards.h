#pragma once
// Hazards, power-ups and props of the race scene: the tanks ("TankCtrl") and their shells, the
// windmills, the big wheels ("BigWheel") with the "WheelCol" volume that wakes them, the force
// field around the kart with its countdown panel, the coin popup and the low-gasoline blink.
#include "platform/core/scene_object.h"
#include "platform/core/scene_registry.h"
#include "scenes/race_parts.h"

namespace kart::race_scene {

// Needs the kart and the HUD canvas in `parts`; hands the force field and the coin popup over.
void buildHazards(SceneBuild& build, RaceParts& parts);

// A tank's shell, its push scaled to a kart of `kartMass` kg.
Template shell(float kartMass);

}  // namespace kart::race_scene
