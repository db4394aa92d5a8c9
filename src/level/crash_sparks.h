#pragma once
// Sparks where the kart hits a barrier hard: a spray of bright specks at the contact point. Drawn
// only; what the hit does to the kart (its push, its damage, the camera's shake) is elsewhere.
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/render_components.h"

namespace kart {

class CrashSparks : public Component {
 public:
  // Closing speed into the wall, units a second, from which a hit throws sparks.
  static constexpr float kHardHit = 5.0f;

  Ref<ParticleSystem> sparks;  // on an object of its own, moved to each hit

  void onCollisionEnter(const Collision& collision) override;
};

}  // namespace kart
