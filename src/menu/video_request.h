#pragma once
// The menu's two rewarded-video offers (the energy refill and the shop's 100 coins) wait for the
// same advert the same way: the service initialised once per request, a spinner turning until
// the "video" placement is ready, then the advert shown.
#include <functional>

#include "platform/ads/ads_service.h"
#include "platform/core/world.h"

namespace kart::video_request {

// Initialises the advert service for one request; null when the game runs without one.
AdsService* begin(World& world);

// Shows the video and returns true once it is ready; until then turns `spinner` for this frame
// of `dt` seconds and returns false.
bool showWhenReady(AdsService* ads, SceneObject* spinner, double dt, std::function<void(AdResult)> onResult);

}  // namespace kart::video_request
