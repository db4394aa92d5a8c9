#pragma once
// Where the menu scene attaches the panels' components (languages, the popup's motion, the garage
// drag) to the objects it builds.
#include <array>

#include "platform/audio/audio_source.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "saved/game_ids.h"

namespace kart {

class StartCamera;
class PanelRemoveAndExit;
class UiButton;
class UiInputField;
class UiText;
struct MenuParts;

namespace menu_scene {

// What the language panel's build makes: the panel, its title and one button per language.
struct LanguagePanelParts {
  SceneObject& panel;
  UiText& title;
  std::array<Ref<UiButton>, kLanguageCount> languages;
};

// The popup's motion and its two sounds.
void attachPopupMotion(SceneObject& popup, AudioSource& error, AudioSource& buy);
// The language panel's component, its buttons bound to it, and the menu's reference to it.
void attachLanguagePanel(const LanguagePanelParts& panel, StartCamera& menu);
// The settings panel's controls (volumes, vibration, the reset button "Remove") and its
// component; `title` is the panel's title, `languageName` the text that shows the current
// language. Returns the reset button, for the caller to bind to its question.
UiButton& attachSettings(SceneObject& settings, UiText& title, UiText& languageName, MenuParts& parts);
// The yes/no panel's component, `question` its text; the caller binds its buttons.
PanelRemoveAndExit& attachRemoveAndExit(SceneObject& panel, UiText& question, MenuParts& parts);
// The report panel's send button and component, its popups through the shop's.
void attachReport(SceneObject& report, UiText& title, UiInputField& field, MenuParts& parts);
// The rating prompt (inactive; the menu shows it): children 0-4 are its stars.
SceneObject& buildRatingPrompt(SceneObject& canvas, SceneObject& report, MenuParts& parts);
// Dragging the garage kart turns it.
void attachGarageDrag(SceneObject& kart);

}  // namespace menu_scene
}  // namespace kart
