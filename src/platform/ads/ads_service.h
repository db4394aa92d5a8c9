#pragma once
// Rewarded-video adverts. Showing one suspends the scenes as if the app went to the background:
// the world loses the focus, runs no physics, per-frame calls or routines while the advert is up,
// and gets the focus back when it closes; then the finish callback runs once, on the frame loop.
#include <functional>
#include <string>

namespace kart {

enum class AdResult { Finished, Skipped, Failed };
const char* adResultName(AdResult r);

class AdsService {
 public:
  using OnFinish = std::function<void(AdResult)>;
  virtual ~AdsService() = default;
  // gameId must be a 7-digit decimal string; any other value leaves the service never ready.
  virtual void initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool isReady(const std::string& placement) = 0;
  // Shows an advert; onFinish is called exactly once with the outcome (Failed at once, on the
  // next frame, when no advert is ready).
  virtual void show(const std::string& placement, OnFinish onFinish) = 0;
  virtual bool isShowing() const = 0;
};

// Whether a game identifier has the required form: exactly seven decimal digits.
bool isValidAdsGameId(const std::string& id);

}  // namespace kart
