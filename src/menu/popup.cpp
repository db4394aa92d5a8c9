/*
 * Both show functions switch the popup off and on first and write the first child's text only
 * afterwards, since the restart empties it. A popup with no child or no UiText there is still
 * restarted.
 */
#include "menu/popup.h"

#include "platform/audio/audio_source.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_elements.h"

namespace kart::menu {

namespace {

void restart(SceneObject& popup) {
  popup.setActive(false);
  popup.setActive(true);
}

}  // namespace

const UiText* popupText(const SceneObject& popup) {
  return popup.childCount() > 0 ? popup.child(0).getComponent<UiText>() : nullptr;
}

void showEmptyPopup(SceneObject& popup) {
  restart(popup);
  if (popup.childCount() > 0)
    if (auto* t = popup.child(0).getComponent<UiText>()) t->text.clear();
}

void showPopup(SceneObject& popup, const std::string& text, bool errorSound) {
  restart(popup);
  if (popup.childCount() > 0)
    if (auto* t = popup.child(0).getComponent<UiText>()) t->text = text;
  // The sounds are child objects found by name; a popup without one stays silent.
  if (SceneObject* sound = popup.findChild(errorSound ? "ErrorSound" : "BuySound"))
    if (auto* a = sound->getComponent<AudioSource>()) a->play();
}

}  // namespace kart::menu
