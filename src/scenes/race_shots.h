#pragma once
// The loading screen's views of the race: "IntroShots" with a camera on the kart where it starts
// and one on each of three stretches of the lap (the forest's bridge, the hill, the lake).
#include "platform/core/scene_registry.h"

namespace kart::race_scene {

void buildIntroShots(SceneBuild& build);

}  // namespace kart::race_scene
