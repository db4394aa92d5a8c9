/*
 * Counts an advert down in frames instead of seconds: with showFrames at 3, the third tick()
 * finishes it and the callback runs at the following event phase.
 */
#include "platform/ads/scripted_ads.h"

namespace kart {

void ScriptedAds::initialize(const std::string&, bool test) {
  initialized = true;
  testMode = test;
}

bool ScriptedAds::isReady(const std::string&) { return initialized && ready && !active(); }

void ScriptedAds::show(const std::string& placement, OnFinish onFinish) {
  // Recorded even when the show fails.
  lastPlacement = placement;
  if (!isReady(placement)) return failWithoutShowing(std::move(onFinish));
  ++shows;
  framesLeft_ = showFrames;
  begin(std::move(onFinish));
}

void ScriptedAds::tick(double) {
  if (active() && --framesLeft_ <= 0) finish(result);
}

}  // namespace kart
