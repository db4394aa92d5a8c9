#pragma once
// The first race explains itself once: a card with the controls, the checkpoint button, the
// canisters and the health kit. It holds nothing up (the race runs under it, the presses beside
// its button reach the controls), closes on "Got it" or by itself once the race clock has run
// kShowSeconds, and never shows again: the store remembers it from the moment it first shows.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace kart {

class RaceState;

class FirstRaceTips : public Component {
 public:
  static constexpr int kShowSeconds = 12;  // of race clock

  // First frame: hidden if it was shown before, else remembered as shown.
  void start() override;
  // Closes it once the race has run long enough.
  void update() override;
  // "Got it".
  void Close();

 private:
  Ref<RaceState> race_;
};

}  // namespace kart
