#pragma once
// Beside the low-gasoline warning: an arrow that points from the kart to the nearest canister it
// can pick up now, as seen from behind the kart (up on the screen is ahead). It sits on the
// warning, so it shows exactly while the warning does.
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_rect.h"

namespace kart {

class KartController;

class CanisterPointer : public Component {
 public:
  Ref<KartController> kart;  // its canister entries and its pose
  Ref<UiRect> arrow;         // points up when the canister is straight ahead

  // Every frame: turns the arrow; hides it when no canister is left.
  void update() override;
};

}  // namespace kart
