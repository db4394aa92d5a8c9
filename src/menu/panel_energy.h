#pragma once
// The energy panel: a full refill for a rewarded video (the diamond refill is the shop's BuyEnergy).
#include "platform/ads/ads_service.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_elements.h"

namespace kart {

class PanelShop;

class PanelEnergy : public Component {
 public:
  // --- Set in the scene.
  Ref<PanelShop> panelShop;
  Ref<SceneObject> button;  // watch-video button
  Ref<SceneObject> load;    // spinner while the video is prepared
  Ref<UiText> text;         // title

  // Shows the localized title.
  void start() override;
  // Closing the panel drops a video in preparation and brings the button back.
  void onDisable() override;

  // Shows a rewarded video for a full refill; gives up with the "error" message after 10 s.
  void PlayVideo();
  // The video's outcome: the refill when finished, else the shop's "error" or "skip" message.
  void HandleShowResult(AdResult result);

 private:
  Routine Loading();
  Routine Timeout();
  RoutineId loading_ = 0, timeout_ = 0;
};

}  // namespace kart
