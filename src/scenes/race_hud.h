#pragma once
// The race screen: driving controls, speedometer, clock, coins, gasoline and health bars, lap
// counter, last-lap banner, hint, pause button and panels, under one "Canvas".
#include "platform/core/scene_registry.h"
#include "scenes/race_parts.h"

namespace kart::race_scene {

// Builds the canvas and hands the kart, checkpoints and health their screen references;
// `parts` must already hold the kart and the course.
void buildHud(SceneBuild& build, RaceParts& parts);

}  // namespace kart::race_scene
