/*
 * Checks the store's saveProblem() on each call of processEvents and puts up one line of text the
 * first time it is not empty, then takes it down after kShownMicros of unscaled time. The
 * constructor hooks the object into the world and the destructor unhooks it, so world and store
 * must both outlive it.
 */
#include "app/store_notice.h"

#include "panels/own_texts.h"
#include "platform/store/store.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_rect.h"

namespace kart {

StoreNotice::StoreNotice(World& world, const Store& store) : world_(world), store_(store) {
  world_.addHooks(this);
}

StoreNotice::~StoreNotice() {
  world_.removeHooks(this);
  if (SceneObject* o = notice_.get()) world_.destroy(*o);
}

void StoreNotice::processEvents(World& world) {
  const std::int64_t now = static_cast<std::int64_t>(world.time().unscaledMicros);
  // shown_ is never cleared, so a later problem brings up no second line.
  if (!shown_ && !store_.saveProblem().empty()) {
    shown_ = true;
    shownAt_ = now;
    auto root = std::make_unique<SceneObject>(kObjectName);
    root->addComponent<Canvas>().sortOrder = 900;  // above the scenes, below an advert
    SceneObject& line = root->createChild("StoreNoticeText");
    auto& rect = line.addComponent<UiRect>();
    rect.anchorMin = rect.anchorMax = {0.5f, 1.0f};
    rect.anchoredPosition = {0, -40};
    rect.sizeDelta = {1000, 48};
    auto& text = line.addComponent<UiText>();
    text.text = own_texts::text(own_texts::NotSaved, store_);
    text.fontSize = 30;
    text.color = {1, 0.75f, 0.2f, 1};
    SceneObject& added = world.add(std::move(root));
    world.keepAcrossLoads(added);
    notice_ = Ref<SceneObject>(&added);
  } else if (SceneObject* o = notice_.get(); o && now - shownAt_ >= kShownMicros) {
    world.destroy(*o);
    notice_ = nullptr;
  }
}

}  // namespace kart
