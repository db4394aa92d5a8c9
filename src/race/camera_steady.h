#pragma once
// Keeps the race camera's view steady when a hard hit throws the kart about (a barrier, a shell):
// the view is drawn from the follow camera's point as if the kart kept its heading and none of
// its roll, and followed a nose thrown down only slowly and never beyond kMaxPitch, a nose thrown
// up not at all. A kart rearing up or rolling over at a wall is seen from behind and above, at
// the usual distance, with the horizon level: a crash, not a kart flipping into the lens. Like
// the follow camera, the drawn view comes in in front of anything solid between it and the kart
// and stays above the floor height. Drawing only: the follow camera's own place, its line test
// and the inverted report to the hint stay exactly as they are, so the race runs the same with
// or without it. Runs after the follow camera on the same object.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

namespace kart {

class Camera;

class CameraSteady : public Component {
 public:
  static constexpr float kMaxPitch = 0.35f;  // radians (20 degrees), nose down
  static constexpr float kRate = 2.5f;       // easing rate toward the kart's pitch, per second

  Ref<SceneObject> kart;
  Ref<SceneObject> point;  // the follow camera's preferred point, on the kart

  void start() override;
  void update() override;

  // The pitch the view follows, radians, nose up positive: from -kMaxPitch to 0.
  float steadyPitch() const { return pitch_; }

 private:
  Ref<Camera> cam_;
  float pitch_ = 0;
  bool started_ = false;
  Vec3 heading_{0, 0, 1};  // the kart's last level heading, for a kart standing on its nose
};

}  // namespace kart
