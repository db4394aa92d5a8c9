#pragma once
// A pulsing hint on the race screen, shown while the driver holds a pedal and the kart does not
// move, or while the follow camera reports the kart as lying inverted (RaceState::isInverted).
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_rect.h"

namespace kart {

class RigidBody;

class CheckpointHint : public Component {
 public:
  Ref<RigidBody> kart;

  // First frame: hides the image and starts the once-a-second look.
  void start() override;
  // Stops the hint and restarts the look, whose next check comes 1 s later.
  void StopAnim();

  bool running() const { return isStart; }

 private:
  Routine Cheking();
  Routine Wait();
  float kartSpeed() const;

  Ref<UiRect> rect;    // own rectangle
  Ref<UiImage> image;  // own image
  bool isStart = false;
};

}  // namespace kart
