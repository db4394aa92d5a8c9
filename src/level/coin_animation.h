#pragma once
// The coin popup ("+1") that a checkpoint paid in order activates: it rises from 100 units below
// its anchor toward 100 above, fades in below the anchor and out above it, and hides itself 1 s
// after it was shown. Shown again while up, it keeps to the first showing's second.
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_rect.h"

namespace kart {

class CoinAnimation : public Component {
 public:
  static constexpr double kShownSeconds = 1;
  static constexpr Vec2 kStart{0, -100};
  static constexpr Vec2 kTarget{0, 100};

  Ref<UiRect> rect;  // the popup's own placement
  Ref<UiText> text;  // the popup's own text

  void awake() override;
  void onEnable() override;
  void update() override;
  // Ready for the next showing: below the anchor, invisible.
  void onDisable() override;

 private:
  Routine Wait();
};

}  // namespace kart
