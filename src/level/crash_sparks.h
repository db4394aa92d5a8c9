#pragma once
// Sparks where the kart hits a barrier hard: a spray of bright specks at the contact point and a
// scrape of metal. Look and sound only; what the hit does to the kart (its push, its damage, the camera's shake) is elsewhere.
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/render_components.h"

namespace kart {

class CrashSparks : public Component {
 public:
  // Closing speed into the wall, units a second, from which a hit throws sparks.
  static constexpr float kHardHit = 5.0f;

  Ref<ParticleSystem> sparks;  // on an object of its own, moved to each hit
  Ref<AudioSource> scrape;     // metal on the wall, at the "Sound" volume

  void onCollisionEnter(const Collision& collision) override;
};

}  // namespace kart
