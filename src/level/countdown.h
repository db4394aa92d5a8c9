#pragma once
// The start sequence "3", "2", "1", "GO!" over the race's first three seconds of game time, with
// a tick at each change after the first; at "GO!" the backdrop "BG" goes and the confetti plays.
// A display only: the race clock starts by itself (the kart's own timer). Removes its object
// one second after "GO!".
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/ui/ui_elements.h"

namespace kart {

class Countdown : public Component {
 public:
  Ref<UiText> GO;         // the big countdown text
  Ref<UiText> GO_shadow;  // drawn behind it, always the same text

  // The race scene's first frame: tick volume from "Sound", then the sequence.
  void start() override;

 private:
  Routine Wait();
  void show(const char* text);

  std::uint8_t i = 0;  // ticks played
};

}  // namespace kart
