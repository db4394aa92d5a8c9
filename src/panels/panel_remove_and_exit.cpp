/*
 * Asks one of two yes/no questions and acts on the answer, with index choosing both the wording
 * and the action. Disabling the panel puts index back to 0, so Yes and No must run before it
 * closes, or a quit would be taken for a reset.
 */
#include "panels/panel_remove_and_exit.h"

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/physics/sphere_collider.h"
#include "platform/store/store.h"
#include "saved/game_ids.h"
#include "saved/saved_keys.h"

namespace kart {

void PanelRemoveAndExit::onEnable() {
  Store& s = store();
  if (!s.getString(saved::textKey(0)).empty()) {
    // Any index but quit asks the reset question.
    if (texts[0]) texts[0]->text = s.getString(saved::textKey(index == 1 ? 15 : 14));
    if (texts[1]) texts[1]->text = s.getString(saved::textKey(12));
    if (texts[2]) texts[2]->text = s.getString(saved::textKey(13));
  } else if (texts[0]) {
    texts[0]->text = index == 1 ? "Do you want to quit the game?" : "Do you want to reset all settings?";
  }
}

void PanelRemoveAndExit::onDisable() {
  index = 0;
  if (coll) coll->setEnabled(false);
}

void PanelRemoveAndExit::Yes() {
  if (index != 0) {
    world().device().quit();
    return;
  }
  // The store is emptied before the scene is loaded, so the menu's components start from no saved
  // data.
  store().deleteAll();
  world().loadScene(kMenuSceneName);
}

void PanelRemoveAndExit::No() {
  if (index != 1) return;
  if (SceneObject* kart = world().find(names::kKart))
    if (auto* c = kart->getComponent<SphereCollider>()) c->setEnabled(true);
}

}  // namespace kart
