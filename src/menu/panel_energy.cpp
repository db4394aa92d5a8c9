#include "menu/panel_energy.h"

#include "menu/panel_shop.h"
#include "platform/core/build_settings.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/store/store.h"
#include "saved/saved_keys.h"

namespace kart {

namespace {

constexpr double kVideoTimeout = 10;

void setActive(SceneObject* o, bool on) {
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
  timeout_ = startRoutine(Timeout());
  loading_ = startRoutine(Loading());
}

Routine PanelEnergy::Loading() {
  setActive(button, false);
  setActive(load, true);
  auto* ads = world().service<AdsService>();
  // Initialised once per request: each initialisation asks the advert service anew.
  if (ads)
    if (const auto* settings = world().service<BuildSettings>()) ads->initialize(settings->adsGameId, false);
  for (;;) {
    if (ads && ads->isReady("video")) {
      Ref<PanelEnergy> self(this);
      ads->show("video", [self](AdResult r) {
        if (PanelEnergy* panel = self.get()) panel->HandleShowResult(r);
      });
      stopRoutine(timeout_);
      co_return;
    }
    if (load) load->transform().setLocalRotation(load->transform().localRotation() *
                                                 eulerDegrees(0, 0, static_cast<float>(-250 * time().deltaTime)));
    co_await NextFrame{};
  }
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
