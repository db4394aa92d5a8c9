#pragma once
// Where the menu scene attaches the panels' components (languages, the loader, the popup's motion,
// the garage drag) to the objects it builds.
#include "platform/audio/audio_source.h"
#include "platform/core/scene_object.h"

namespace kart {

class StartCamera;

namespace menu_scene {

// The popup's motion and its two sounds.
void attachPopupMotion(SceneObject& popup, AudioSource& error, AudioSource& buy);
// The loading screen (inactive) that loads the race when activated.
SceneObject& buildLoadingScreen(SceneObject& canvas);
// The language panel's component, and the menu's reference to it.
void attachLanguagePanel(SceneObject& panel, StartCamera& menu);
// Dragging the garage kart turns it.
void attachGarageDrag(SceneObject& kart);

}  // namespace menu_scene
}  // namespace kart
