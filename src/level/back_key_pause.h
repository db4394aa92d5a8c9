#pragma once
// The back key in a race works the pause button: it pauses, and pressed again it resumes. While
// the button is locked (the revive offer, the results) the key is left to the panel on show.
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_elements.h"

namespace kart {

class BackKeyPause : public Component {
 public:
  Ref<UiButton> pause;  // the HUD pause button, with everything a press of it does

  void update() override;
};

}  // namespace kart
