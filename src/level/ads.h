#pragma once
// The revive offer's advert: shows a rewarded video on the watch button and, when it was watched
// to the end, puts the kart back into the race at its checkpoint with full health and tank.
#include "platform/ads/ads_service.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_elements.h"

namespace kart {

class CheckpointsController;
class KartController;

class Ads : public Component {
 public:
  static constexpr const char* kPlacement = "video";

  Ref<CheckpointsController> checkpoints;
  Ref<KartController> kart;
  Ref<SceneObject> panelError;  // shown when no advert can be played
  Ref<SceneObject> panelVideo;  // the offer
  Ref<SceneObject> panelResults;
  Ref<UiText> error;   // the error panel's message
  Ref<UiText> cancel;  // its close button's caption

  // Whether this race was revived by a watched video (read by the run summary).
  bool revived = false;

  // The race scene's first frame: initialises the advertising service.
  void start() override;
  // The watch button.
  void PlayVideo();
  // The outcome of the advert shown by PlayVideo; called once when it closes.
  void HandleShowResult(AdResult result);

 private:
  void initialize();

  bool showing_ = false;  // an advert of ours is up; further presses wait for its outcome
};

}  // namespace kart
