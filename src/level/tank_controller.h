#pragma once
// A tank beside the track: turns its turret and barrel toward the kart all the time and, while
// the kart is inside its firing range (the trigger volume on the tank's object), fires a shell
// whenever it is loaded. It reloads on its own 4 s clock, which runs from its first frame.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/random.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"

namespace kart {

class AudioSource;
class RaceState;

class TankController : public Component {
 public:
  static constexpr double kReloadSeconds = 4;
  static constexpr double kFirstShotDelay = 1;  // after the kart enters the range

  Ref<SceneObject> muzzle;  // the barrel; points straight at the kart
  Ref<SceneObject> head;    // the turret; turns about the vertical only
  Ref<SceneObject> kart;    // what is aimed at
  Ref<SceneObject> spawn;   // shells start at its position and rotation
  Template bullet;          // the shell; its root carries a Shell
  std::uint32_t seed = 1;   // seeds the scatter and spin of this tank's shells
  // The barrel's tube, kicked back along the barrel by each shot and run out again; drawn only.
  Ref<SceneObject> tube;
  static constexpr float kRecoil = 0.8f;          // units back at the shot
  static constexpr float kRunOutSeconds = 0.45f;  // back in place after this long

  // Firing volume from "Sound"; starts the reload clock.
  void start() override;
  // Aiming.
  void update() override;
  // The kart entering the range starts the attack; leaving stops it at once.
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

 private:
  Routine AttackController();
  Routine Attack();
  void fire();

  Ref<RaceState> race_;
  Ref<AudioSource> sound_;
  Random random_;
  RoutineId attack_ = 0;
  bool isReady = false;
  Vec3 tubeRest_{0.0f};
  float recoil_ = 0;  // 1 at a shot, down to 0 when the tube is back in place
};

}  // namespace kart
