#pragma once
#include "platform/ads/ads_service.h"
#include "platform/core/world.h"

namespace kart {

// The part every advert backend shares: suspending the world while an advert shows and
// delivering the outcome once, on the frame loop, after the world has its focus back.
class AdSession : public FrameHooks {
 public:
  explicit AdSession(World& world);
  ~AdSession() override;
  AdSession(const AdSession&) = delete;
  AdSession& operator=(const AdSession&) = delete;

  bool active() const { return active_; }
  World& world() const { return world_; }

 protected:
  // Suspends the world; the outcome is reported through finish().
  void begin(AdsService::OnFinish onFinish);
  // Ends the advert: the world resumes and gets the focus now; the callback runs at the next
  // event phase. Later calls for the same advert are ignored.
  void finish(AdResult result);
  // Reports Failed on the next frame without showing anything.
  void failWithoutShowing(AdsService::OnFinish onFinish);
  // Called once per frame, also while suspended, with the real frame time.
  virtual void tick(double /*unscaledSeconds*/) {}
  void processEvents(World& world) override;

 private:
  World& world_;
  bool active_ = false;
  AdsService::OnFinish pending_;
  AdsService::OnFinish due_;
  AdResult dueResult_ = AdResult::Failed;
};

}  // namespace kart
