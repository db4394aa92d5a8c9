#pragma once
// The race's set-up and HUD buttons, the start countdown, the revive offer and the results.
#include "platform/core/scene_registry.h"
#include "scenes/race_parts.h"

namespace kart::race_scene {

// "Level" with the race set-up, the HUD buttons on the race screen's button layer, the second
// camera in the kart, and the panels' canvas with the countdown and its backdrop "BG".
// Needs the kart, the course and the race screen in `parts`.
void buildLevel(SceneBuild& build, RaceParts& parts);
// "PanelResults", "PanelVideo" (the revive offer), "PanelError", "Ads", the pause panel's home
// button.
void buildPanels(SceneBuild& build, RaceParts& parts);
// Binds the buttons and hands every component its references; the last stage of the scene, so
// that everything the others built (the force-field object among them) is there.
void wireLevel(RaceParts& parts);

}  // namespace kart::race_scene
