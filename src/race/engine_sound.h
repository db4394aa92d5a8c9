#pragma once
// The engine's voice: one looping clip whose pitch rises with the kart's speed, from a low idle
// at rest to its top at the kart's top speed, and a little louder as it goes. It is heard only
// while the race's time runs (not in a pause, not behind the results) and while the kart's own
// engine layers play: the results panel stops those, and this voice goes quiet with them.
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace kart {

class KartController;

class EngineSound : public Component {
 public:
  static constexpr float kIdlePitch = 0.6f;
  static constexpr float kTopPitch = 1.7f;
  static constexpr float kTopSpeed = 115;  // display km/h where the pitch reaches its top
  static constexpr float kIdleVolume = 0.35f;  // of the saved sound volume, at rest
  static constexpr float kTopVolume = 0.6f;    // and at the top speed

  Ref<KartController> kart;
  Ref<AudioSource> voice;  // a looping clip

  // Creation set-up: reads the saved "Sound" volume.
  void awake() override;
  // Every frame: the pitch and volume for the kart's display speed, or silence.
  void update() override;

  // The pitch the voice settles to at a display speed in km/h.
  static float pitchFor(float kmh);

 private:
  float sound_ = 0;
};

}  // namespace kart
