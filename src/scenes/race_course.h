#pragma once
// The course of the race scene: landscape, road, barriers, checkpoints and pick-ups.
#include "platform/core/scene_object.h"
#include "platform/core/scene_registry.h"
#include "scenes/race_parts.h"

namespace kart::race_scene {

// Light, sky, "Terrain", the road "Floor" and the "Barrier"s along both road edges.
void buildLandscape(SceneBuild& build);
// "Checkpoints" with "0".."14", the first coin set "Coins(Clone)", the two "Gasoline" entries,
// the "HealthField"s and "Confetti".
void buildCourse(SceneBuild& build, RaceParts& parts);
// The coin set, copied afresh at every lap.
Template coinSet();
// The marker that stands over the next checkpoint.
Template checkpointMarker();

}  // namespace kart::race_scene
