#pragma once
// The player's kart: the driving step, race clock, gasoline, early race end, coins, and the
// kart's reactions to triggers, collisions, falls, revive, pause and focus.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_rect.h"

namespace kart {

class CheckpointsController;
class HealthController;
class RaceState;
class RigidBody;
class WheelCollider;

class KartController : public Component {
 public:
  // The drive commands, clock and race end shared with the other race components are in
  // RaceState, on the race's root object.
  static constexpr std::int32_t kPedalTorque = 375;  // N·m on each driven wheel for a held pedal

  static constexpr std::int32_t kTimeLimitSteps = 60 * Time::kPhysicsStepsPerMinute;  // one hour
  static constexpr float kMaxDisplaySpeed = 220;           // km/h

  float Horizontal = 0;  // steer angle of wheels 0 and 1, degrees, + = right
  float velocity = 0;    // display speed, km/h
  float sound = 0;       // effects volume factor 0..1
  float gasoline = 1;    // tank level, 1 = full; may dip slightly below 0
  std::int32_t MaxSpeed = 0;   // highest whole km/h of this race
  std::int32_t moneyPlay = 0;  // saved "MoneyPlay" at creation
  std::int32_t i = 0;          // loop index shared by the wheel loop and the canister swap

  std::vector<Ref<SceneObject>> Gasoline;  // the two canister entries
  Ref<SceneObject> panelVideo;             // revive offer; may be gone from the scene
  Ref<SceneObject> panelResults;
  Ref<SceneObject> bg;
  Ref<SceneObject> kart;        // the body whose mesh blinks
  Ref<SceneObject> gas;         // low-gasoline warning
  Ref<SceneObject> backNumber;  // licence plate
  std::array<Ref<WheelCollider>, 4> wheels;        // 0 and 1 driven and steered
  std::array<Ref<SceneObject>, 4> wheelsVisuals;  // visible wheel models, same order
  Ref<SceneObject> rudder;                        // the steering wheel
  Ref<UiRect> arrow;                              // speedometer needle
  Ref<UiText> kmhText;
  Ref<UiText> timer;
  Ref<UiText> money;
  Ref<AudioSource> engine1;
  Ref<AudioSource> engine2;
  Ref<AudioSource> impact;
  Ref<AudioSource> coin;
  Ref<AudioSource> gasolineAudio;
  Ref<UiImage> gasolineBar;
  Ref<HealthController> healthController;
  Ref<CheckpointsController> checkpoints;  // the course, for putting the kart back after a fall
  bool isAcceleration = false;  // tilt steering is on
  bool isTimerCan = false;      // the race clock may run (3 s after creation)
  Ref<UiImage> pause;           // pause button image
  Ref<SceneObject> panelPause;
  std::array<Sprite, 2> sprites;  // 0: pause picture, 1: resume picture

  // Creation set-up: starts TimerIsCan, resets the race state, reads "MoneyPlay" and "Sound".
  void awake() override;
  // The driving step: gasoline, steering, wheels, speed, needle, top speed, engine, clock.
  void fixedUpdate() override;
  // Fall check, tilt steering, steering-wheel pose.
  void update() override;
  // Coins and canisters; checkpoint volumes report themselves (Checkpoint).
  void onTriggerEnter(Collider& other) override;
  void onCollisionEnter(const Collision& collision) override;
  void onApplicationFocus(bool focused) override;

  // Ends the race early (time limit, empty tank, no health); a second call does nothing.
  void Win();
  // One coin for this race: raises the coin pitch, adds to "MoneyPlay", shows the count.
  void SetCoin();
  // Puts the kart back into the race after a revive or a canister.
  void NewLive();
  // Protection after a revive: no damage while the kart blinks (2.25 s).
  void Flicker();
  // Toggles the pause panel and the time scale; bound to the pause control.
  void Pause();

  // The race clock as "MM:SS:CC" (CC hundredths, always even).
  static std::string clockText(std::int32_t steps);

 private:
  Routine TimerIsCan();
  Routine Wait2();
  Routine Wait();
  Routine FlickerLoop();
  void drive();
  void setVisible(bool visible);

  RaceState& race() const { return *race_; }

  Ref<RaceState> race_;
  Ref<RigidBody> rb;  // own rigid body
  RoutineId coinWait_ = 0;
};

}  // namespace kart
