#pragma once
// The menu's title, the game's name drawn as a logo under the energy bar, and a picture on each
// main button that says what it opens. Drawn only: nothing here takes a press.
#include "platform/core/scene_object.h"

namespace kart::menu_scene {

// On `canvas`, which already holds the main buttons by their names.
void buildTitle(SceneObject& canvas);

}  // namespace kart::menu_scene
