#include "level/ads.h"

#include "platform/core/build_settings.h"
#include "platform/core/world.h"
#include "platform/store/store.h"
#include "race/checkpoints_controller.h"
#include "race/health_controller.h"
#include "race/kart_controller.h"
#include "saved/game_ids.h"
#include "saved/saved_keys.h"

namespace kart {

void Ads::start() { initialize(); }

void Ads::initialize() {
  AdsService* service = world().service<AdsService>();
  const BuildSettings* settings = world().service<BuildSettings>();
  // Without an identifier the service stays off; asking again would only repeat its complaint.
  if (service && settings && !settings->adsGameId.empty()) service->initialize(settings->adsGameId, settings->adsTestMode);
}

void Ads::PlayVideo() {
  if (showing_) return;
  AdsService* service = world().service<AdsService>();
  if (service && service->isReady(kPlacement)) {
    showing_ = true;
    // The outcome may come after this race scene is gone: then it reaches nobody.
    service->show(kPlacement, [self = Ref<Ads>(this)](AdResult result) {
      if (Ads* ads = self.get()) ads->HandleShowResult(result);
    });
    return;
  }
  if (panelError && panelError->activeSelf()) return;
  const Store& s = store();
  if (!s.getString(saved::textKey(0)).empty()) {
    if (error) error->text = s.getString(saved::textKey(8));
    if (cancel) cancel->text = s.getString(saved::textKey(10));
  }
  if (panelError) panelError->setActive(true);
  initialize();
}

void Ads::HandleShowResult(AdResult result) {
  showing_ = false;
  if (result != AdResult::Finished) {
    if (panelResults) panelResults->setActive(true);
    return;
  }
  // The race already ended for good: nothing is left to revive.
  if (panelResults && panelResults->activeSelf()) return;
  KartController* k = kart.get();
  if (k) k->NewLive();
  if (checkpoints) checkpoints->tp(0);
  if (SceneObject* h = world().find(names::kHealth))
    if (auto* hc = h->getComponent<HealthController>()) hc->_HealthController(-1);
  if (k) {
    k->gasoline = 1;
    if (k->gasolineBar) k->gasolineBar->fillAmount = 1;
    k->Flicker();
  }
  store().setInt(saved::Views, store().getInt(saved::Views) + 1);
  revived = true;
  // Gone for the rest of the race, so that a second loss shows the results at once.
  if (panelVideo) world().destroy(*panelVideo);
}

}  // namespace kart
