#pragma once
// Keeps the race camera's view from being dragged along when the kart's nose is thrown up or down
// (a hard barrier hit, a shell): the view follows the kart's pitch only slowly and never beyond
// kMaxPitch, so a crash reads as a crash seen from behind, not as a kart flipping into the lens.
// Drawing only: the follow camera's own place, its line test and the inverted report to the hint
// stay exactly as they are, so the race runs the same with or without it. Runs after the follow
// camera on the same object.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

namespace kart {

class Camera;

class CameraSteady : public Component {
 public:
  static constexpr float kMaxPitch = 0.35f;  // radians (20 degrees), up or down
  static constexpr float kRate = 2.5f;       // easing rate toward the kart's pitch, per second

  Ref<SceneObject> kart;

  void start() override;
  void update() override;

  // The pitch the view follows, radians, nose up positive.
  float steadyPitch() const { return pitch_; }

 private:
  Ref<Camera> cam_;
  float pitch_ = 0;
  bool started_ = false;
  Vec3 heading_{0, 0, 1};  // the kart's last level heading, for a kart standing on its nose
};

}  // namespace kart
