#pragma once
// Motion of the menu's message popup: each showing grows it from 80 % while it slides down into
// place, keeps it for 1.5 s, then shrinks it away and hides the object. Callers show a message
// by deactivating and reactivating the popup and then setting the text of its first child, so
// every message restarts the motion and the timer.
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/ui/ui_rect.h"

namespace kart {

class Message : public Component {
 public:
  Ref<AudioSource> error;  // the error sound
  Ref<AudioSource> buy;    // the purchase sound
  Ref<UiRect> message;     // the popup's own rectangle, taken at creation
  bool isClose = false;       // true while the popup is going away

  // Plays the popup's error sound.
  void PlayError();
  // Plays the popup's purchase sound.
  void PlayBuy();

  void awake() override;
  // Starts the life time and empties the text of child 0.
  void onEnable() override;
  // Back to the first pose: anchored at (0, 50), 80 % size.
  void onDisable() override;
  // Eases scale and anchored position toward the pose of the current phase; uses frame time.
  void update() override;

 private:
  Routine Wait();
};

}  // namespace kart
