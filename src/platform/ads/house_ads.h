#pragma once
#include <map>
#include <string>

#include "platform/ads/ad_session.h"
#include "platform/core/ref.h"
#include "platform/web/web_client.h"

namespace kart {

class SceneObject;

// Our own rewarded-video service: advert descriptions come from the game's web service
// ("advert=<placement>" answers "title=...&seconds=N"); showing one covers the screen with the
// advert's title on a poster in motion, a countdown over its length with a bar filling, a skip
// button and, at the end, a close button. Its plates are drawn in nine slices, so their corners
// and rims stay sharp at every screen size and shape.
class HouseAds : public AdsService, public AdSession {
 public:
  HouseAds(World& world, WebClient& web, std::string serviceUrl);
  ~HouseAds() override;

  void initialize(const std::string& gameId, bool testMode) override;
  bool isReady(const std::string& placement) override;
  void show(const std::string& placement, OnFinish onFinish) override;
  bool isShowing() const override { return active(); }

  // While an advert shows, the web service is asked this often whether it is still there.
  static constexpr double kHeartbeatSeconds = 2.0;
  // A placement whose description could not be fetched is asked for again after this long.
  static constexpr double kRetrySeconds = 30.0;

  // Names of the overlay's objects (for tests and the presentation layer).
  static constexpr const char* kOverlayName = "AdvertOverlay";
  static constexpr const char* kSkipName = "AdvertSkip";
  static constexpr const char* kCloseName = "AdvertClose";
  static constexpr const char* kCountdownName = "AdvertCountdown";
  static constexpr const char* kTestLabelName = "AdvertTestLabel";
  static constexpr const char* kPosterName = "AdvertPoster";
  static constexpr const char* kShineName = "AdvertShine";
  static constexpr const char* kGlowName = "AdvertGlow";
  static constexpr const char* kProgressName = "AdvertProgress";

 protected:
  void tick(double unscaledSeconds) override;

 private:
  struct Advert {
    WebRequest request;
    bool ready = false;
    std::string title;
    int seconds = 0;
    double retryIn = 0;
  };
  void request(const std::string& placement);
  void buildOverlay(const Advert& ad);
  void close(AdResult result);

  WebClient& web_;
  std::string url_;
  bool initialized_ = false;
  bool testMode_ = false;
  std::map<std::string, Advert> adverts_;
  Ref<SceneObject> overlay_;
  double left_ = 0;
  double shown_ = 0;  // seconds the advert has shown, for the poster's motion
  double sinceHeartbeat_ = 0;
  WebRequest heartbeat_;
  std::string showing_;
};

}  // namespace kart
