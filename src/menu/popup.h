#pragma once
// The menu's short popup, shared by the main menu's own two messages and the shop's message table.
#include <string>

namespace kart {

class SceneObject;
class UiText;

namespace menu {

// Restarts the popup (deactivate, activate: its motion starts again and its text is emptied), then
// sets the text of its first child and plays its error or its purchase sound.
void showPopup(SceneObject& popup, const std::string& text, bool errorSound);
// Restarts the popup with no text and no sound.
void showEmptyPopup(SceneObject& popup);
// The popup's text (its first child's), or nullptr if the popup has none.
const UiText* popupText(const SceneObject& popup);

}  // namespace menu
}  // namespace kart
