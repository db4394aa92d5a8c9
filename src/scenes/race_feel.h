#pragma once
// How the race feels beyond what it shows: the engine's voice, the tyres' skid sound and marks,
// the camera's shake at a blow and the flash of the coin counter and the screen's edges at
// coins and checkpoints.
#include "platform/core/scene_registry.h"
#include "scenes/race_parts.h"

namespace kart::race_scene {

// "MotorSound" and "SkidSound" on the kart, "TyreMarks", the camera's shake and "FlashCanvas"
// (under the race screen's canvas). Needs the kart, its camera, its health and the HUD's coin
// counter in `parts`.
void buildFeel(SceneBuild& build, RaceParts& parts);

}  // namespace kart::race_scene
