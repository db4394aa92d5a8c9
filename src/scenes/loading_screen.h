#pragma once
// The loading screen as the scenes build it: a dark backdrop, the intro picture fitted to the
// screen, the progress bar and the loader component. Both come inactive; activating one starts
// its load.
#include "platform/core/scene_object.h"
#include "platform/core/scene_registry.h"

namespace kart {
class Camera;
}

namespace kart::scenes {

// The menu's screen inside the menu's canvas: it loads the race, showing among its pictures
// the garage as `garage` sees it when the screen comes up.
SceneObject& buildLoadingScreen(SceneObject& canvas, Camera* garage);
// The race's replay screen: a root with a canvas of its own above every other one, because the
// replay path keeps the loader's whole root alive through the menu and back into the race.
SceneObject& buildReplayScreen(SceneBuild& build);

}  // namespace kart::scenes
