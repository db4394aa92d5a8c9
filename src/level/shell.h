#pragma once
// A tank's shell: flies toward a point scattered around where the kart was when it was fired
// and explodes there 0.2 s later, or at once when it touches the kart. A hit costs the kart a
// quarter of its health unless it is protected, vibrates the phone unless vibration is off, and
// throws the kart up and away with a random spin.
//
// The shell's object carries an audio source (the explosion), a trigger collider and three
// children: 0 and 1 the visible shell, removed on exploding; 2 the explosion, inactive until then.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/random.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"

namespace kart {

class Shell : public Component {
 public:
  static constexpr float kDamage = 0.25f;
  static constexpr double kFuseSeconds = 0.2;
  static constexpr double kRemoveAfterSeconds = 1;
  static constexpr float kScatter = 0.1f;  // of the distance, along each horizontal axis

  // The push of a hit, in the physics engine's force mode (over one physics step), in newtons
  // and newton-metres. Scaled in the scene to the mass of the kart it is thrown at.
  float upForce = 70000;
  float awayForce = 120000;
  float spinTorque = 100000;  // each axis uniform in [-spinTorque, spinTorque]

  std::uint32_t seed = 1;  // set by the tank that fires it

  // First frame: fuse, volume, the kart and the aim point.
  void start() override;
  // Flight toward the aim point.
  void update() override;
  void onTriggerEnter(Collider& other) override;

  Vec3 aimPoint() const { return kartPos; }
  bool exploded() const { return exploded_; }

 private:
  Routine Wait();
  void hit(Collider& kartCollider);
  void explode();

  Vec3 kartPos{0.0f};
  Ref<SceneObject> kart;
  Random random_;
  bool exploded_ = false;
};

}  // namespace kart
