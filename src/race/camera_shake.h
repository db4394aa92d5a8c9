#pragma once
// A short shake of the race camera's view at each blow the kart takes (a hard crash, a shell):
// the view jumps by up to kAmplitude, less for a lighter blow, and settles back over kSeconds.
// Only the camera's draw offset moves: the follow camera's place, its line test and whatever
// the race reads of the camera stay as they are, so a race runs the same with or without it.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace kart {

class Camera;
class HealthController;

class CameraShake : public Component {
 public:
  static constexpr float kSeconds = 0.3f;
  static constexpr float kAmplitude = 0.2f;   // units, for a blow of kFullBlow or more
  static constexpr float kFullBlow = 0.15f;   // of the kart's health
  static constexpr float kLightest = 0.35f;   // of the amplitude, for the lightest blow

  Ref<HealthController> health;

  void start() override;
  // Every frame, on real frame time: a shake ends on time even while the race's time stands still.
  void update() override;

  // How far the shake has still to go, 1 at a blow down to 0 at rest.
  float remaining() const { return left_ / kSeconds; }

 private:
  Ref<Camera> cam_;
  std::int32_t seen_ = 0;  // the health's blows already shaken for
  float left_ = 0;         // seconds of shaking to come
  float size_ = 0;         // amplitude of the current shake, units
  double phase_ = 0;       // seconds since it began
};

}  // namespace kart
