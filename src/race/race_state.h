#pragma once
// The state that every component of one race shares: the drive commands, the race clock, the
// race's end, damage protection, the checkpoint progress and the camera's inverted flag. It sits
// on the race scene's root object, so two races in two worlds never see each other, and a new
// race (a new scene) starts from the defaults below.
//
// Components reach it the way they reach the store: RaceState::of(*this), usually once in
// awake() into a Ref. The root object carrying it is created before any other object of the
// race, so it is in place when their awake() runs.
#include <cstdint>

#include "platform/core/component.h"

namespace kart {

class RaceState : public Component {
 public:
  // The driving commands of the pedals and arrows.
  std::int32_t Vertical = 0;       // motor torque command in N·m: +kPedalTorque, -kPedalTorque or 0
  std::int32_t HorizontalInt = 0;  // arrow steering target in degrees: +15, -15 or 0
  bool isCan = true;               // the pedals may change Vertical; false while the tank is empty

  std::int32_t time = 0;    // race clock in physics steps
  bool isWin = false;       // the race is over; stops the clock and tilt
  bool isCanImpact = true;  // the kart can take damage

  std::uint8_t nowCheckpoint = 0;     // checkpoint entered last, in any order
  std::uint8_t actingCheckpoint = 0;  // last checkpoint passed in order this lap
  std::uint8_t circles = 0;           // laps completed, 0..3

  bool isInverted = false;  // written every frame by the follow camera

  std::int32_t hits = 0;  // shell hits taken this race, protected or not

  // Counted for the race screen's flash, which shows each new one once.
  std::int32_t coinsPaid = 0;          // coins paid this race, for track coins and checkpoints alike
  std::int32_t checkpointsPassed = 0;  // checkpoints passed in order this race, finish lines included
  std::int32_t passClock = 0;          // the race clock at the latest of them, in steps

  void awake() override;
  void onDestroy() override;

  // The race state of the world `c` lives in. A race component without one is a scene-building
  // error, reported and stopped at once.
  static RaceState& of(const Component& c);
};

}  // namespace kart
