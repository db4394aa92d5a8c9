#pragma once
#include "platform/ads/ad_session.h"

namespace kart {

// Headless stand-in: ready or not as the test says; an advert "shows" for a number of frames and
// ends with the scripted result.
class ScriptedAds : public AdsService, public AdSession {
 public:
  explicit ScriptedAds(World& world) : AdSession(world) {}
  void initialize(const std::string& gameId, bool testMode) override;
  bool isReady(const std::string& placement) override;
  void show(const std::string& placement, OnFinish onFinish) override;
  bool isShowing() const override { return active(); }

  bool ready = true;
  AdResult result = AdResult::Finished;
  int showFrames = 3;
  int shows = 0;
  bool initialized = false;
  bool testMode = false;  // as the last initialisation asked
  std::string lastPlacement;

 protected:
  void tick(double unscaledSeconds) override;

 private:
  int framesLeft_ = 0;
};

}  // namespace kart
