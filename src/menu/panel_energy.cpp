/*
 * Plays a rewarded video for an energy refill with two routines side by side: Loading polls each
 * frame until the video can be shown, Timeout gives up after kVideoTimeout. The one that gets
 * there first stops the other, so no video starts after the error message. HandleShowResult then
 * passes the outcome to the shop.
 */
#include "menu/panel_energy.h"

#include "menu/panel_shop.h"
#include "menu/video_request.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/store/store.h"
#include "saved/saved_keys.h"

namespace kart {

namespace {

constexpr double kVideoTimeout = 10;

void setActive(const Ref<SceneObject>& o, bool on) {
  if (o) o->setActive(on);
}

}  // namespace

void PanelEnergy::start() {
  const std::string title = store().getString(saved::textKey(0)).empty() ? "" : store().getString(saved::textKey(29));
  if (text && !title.empty()) text->text = title;
}

void PanelEnergy::onDisable() {
  stopAllRoutines();
  setActive(button, true);
  setActive(load, false);
}

void PanelEnergy::PlayVideo() {
  stopAllRoutines();
  // Started before Loading, so timeout_ already holds the new id when Loading comes to stop it.
  timeout_ = startRoutine(Timeout());
  loading_ = startRoutine(Loading());
}

Routine PanelEnergy::Loading() {
  setActive(button, false);
  setActive(load, true);
  AdsService* ads = video_request::begin(world());
  // The result may come after the panel is gone, so the callback holds a Ref and checks it on
  // arrival.
  Ref<PanelEnergy> self(this);
  auto onResult = [self](AdResult r) {
    if (PanelEnergy* panel = self.get()) panel->HandleShowResult(r);
  };
  while (!video_request::showWhenReady(ads, load.get(), time().deltaTime, onResult)) co_await NextFrame{};
  stopRoutine(timeout_);
}

Routine PanelEnergy::Timeout() {
  co_await WaitSeconds{kVideoTimeout};
  setActive(button, true);
  setActive(load, false);
  if (panelShop) panelShop->Message("error");
  stopRoutine(loading_);
}

void PanelEnergy::HandleShowResult(AdResult result) {
  if (panelShop) {
    switch (result) {
      case AdResult::Failed: panelShop->Message("error"); break;
      case AdResult::Skipped: panelShop->Message("skip"); break;
      case AdResult::Finished: panelShop->VideoEnergy(); break;
    }
  }
  setActive(button, true);
  setActive(load, false);
}

}  // namespace kart
