#pragma once
// The revive offer: grows in, drains its ring in 4 s of game time while it pulses, then shrinks
// away and leaves the results. The back key, or a tap beside the offer, ends it at once with the
// results.
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_elements.h"

namespace kart {

class PanelVideo : public Component {
 public:
  static constexpr float kRingSeconds = 4;

  Ref<UiButton> pause;  // the HUD pause button, off while the offer shows
  Ref<SceneObject> panelResults;
  Ref<UiImage> hoop;  // the countdown ring: fill 1 (full) to 0 (expired)
  // A screen-wide layer under the offer that takes the taps beside it; shown with the offer.
  Ref<SceneObject> outside;

  void onEnable() override;
  // Grow-in, ring and pulse, expiry, back key; dt in game seconds.
  void update() override;
  void onDisable() override;
  void onDestroy() override;
  // The player turns the offer down (a tap beside it): the results, as when the ring runs out.
  void Decline();

 private:
  Routine Wait();
  void endWithResults();

  bool isScale = false;
  bool anim = false;
  bool ended_ = false;  // results shown and removal queued
};

}  // namespace kart
