#pragma once
// The race scene (build index 1, "race"): a closed course of 15 checkpoints on a landscape, the
// kart with its camera and health, the pick-ups and the race screen.
#include "platform/core/scene_registry.h"
#include "race/autopilot.h"

namespace kart {

class World;

SceneRecipe raceSceneRecipe();

// Lets the built-in driver race: it drives the kart of every race scene running in this world,
// now or later. With quitWhenOver the world is asked to quit once the race is over (finished,
// or ended early for good), so that a headless run ends with the race. `mode` says how it drives
// (Autopilot::Mode): a dry driver steers round the canisters, so its tank runs empty and the race
// is lost.
void enableAutopilot(World& world, bool quitWhenOver = true, Autopilot::Mode mode = Autopilot::Mode::Race);

}  // namespace kart
