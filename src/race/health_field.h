#pragma once
// A healing field on the track: while the kart is inside its trigger volume health rises by
// 0.05 a second on top of the regeneration, and the healing effect replays every second.
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/render/render_components.h"

namespace kart {

class HealthController;

class HealthField : public Component {
 public:
  Ref<ParticleSystem> VFX_Health;
  Ref<HealthController> healthController;

  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;
  // Healing, every physics step while the kart is inside.
  void fixedUpdate() override;
  // The field turns slowly about its vertical axis, 3° a second.
  void update() override;

 private:
  Routine Wait();
  bool isPlaying = false;
};

}  // namespace kart
