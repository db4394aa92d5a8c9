#pragma once
// Where the menu scene attaches the panels' components (languages, the popup's motion, the garage
// drag) to the objects it builds.
#include "platform/audio/audio_source.h"
#include "platform/core/scene_object.h"

namespace kart {

class StartCamera;
class PanelRemoveAndExit;
class UiInputField;
class UiText;
struct MenuParts;

namespace menu_scene {

// The popup's motion and its two sounds.
void attachPopupMotion(SceneObject& popup, AudioSource& error, AudioSource& buy);
// The language panel's component, and the menu's reference to it.
void attachLanguagePanel(SceneObject& panel, StartCamera& menu);
// The settings panel's controls (volumes, vibration, the reset button "Remove") and its
// component; `languageName` is the text that shows the current language.
void attachSettings(SceneObject& settings, UiText& languageName, MenuParts& parts);
// The yes/no panel's component; the caller binds its buttons.
PanelRemoveAndExit& attachRemoveAndExit(SceneObject& panel, MenuParts& parts);
// The report panel's send button and component, its popups through the shop's.
void attachReport(SceneObject& report, UiInputField& field, MenuParts& parts);
// The rating prompt (inactive; the menu shows it): children 0-4 are its stars.
SceneObject& buildRatingPrompt(SceneObject& canvas, SceneObject& report, MenuParts& parts);
// Dragging the garage kart turns it.
void attachGarageDrag(SceneObject& kart);

}  // namespace menu_scene
}  // namespace kart
