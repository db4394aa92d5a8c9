#pragma once
// The race screen's map of the course: "Minimap" on the race screen's canvas, to the left of the
// kit and force-field buttons, with the course's outline, the kart's arrow and the next
// checkpoint's marker. Its outline picture, "minimap_course", is registered when it is built.
#include "platform/core/scene_registry.h"
#include "scenes/race_parts.h"

namespace kart::race_scene {

void buildMinimap(SceneBuild& build, RaceParts& parts);

}  // namespace kart::race_scene
