#pragma once
// The race screen: driving controls, speedometer, clock, coins, gasoline and health bars, lap
// counter, last-lap banner, hint, pause button and panels, under one "Canvas".
#include "platform/core/scene_registry.h"
#include "scenes/race_parts.h"

#include "platform/core/math.h"

namespace kart::race_scene {

// The canvas is never narrower than a 4:3 screen's (see Canvas::minWidth).
constexpr float kHudMinWidth = 960;
// The pedals' tints, which tell them apart (the screenshot tests look for them).
constexpr Color kBrakeColor{0.92f, 0.22f, 0.18f, 0.95f};
constexpr Color kAcceleratorColor{0.25f, 0.85f, 0.35f, 0.95f};

// Builds the canvas and hands the kart, checkpoints and health their screen references;
// `parts` must already hold the kart and the course.
void buildHud(SceneBuild& build, RaceParts& parts);

}  // namespace kart::race_scene
