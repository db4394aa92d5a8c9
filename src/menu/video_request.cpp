#include "menu/video_request.h"

#include <utility>

#include "platform/core/build_settings.h"
#include "platform/core/scene_object.h"

namespace kart::video_request {

AdsService* begin(World& world) {
  auto* ads = world.service<AdsService>();
  // Each initialisation asks the advert service anew, in the build's test mode as the race's
  // does: a menu advert that turned it off would drop the "TEST" label from every advert after.
  if (ads)
    if (const auto* settings = world.service<BuildSettings>()) ads->initialize(settings->adsGameId, settings->adsTestMode);
  return ads;
}

bool showWhenReady(AdsService* ads, SceneObject* spinner, double dt, std::function<void(AdResult)> onResult) {
  if (ads && ads->isReady("video")) {
    ads->show("video", std::move(onResult));
    return true;
  }
  if (spinner) spinner->transform().setLocalRotation(spinner->transform().localRotation() * eulerDegrees(0, 0, static_cast<float>(-250 * dt)));
  return false;
}

}  // namespace kart::video_request
