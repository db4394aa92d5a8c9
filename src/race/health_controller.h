#pragma once
// The kart's health, 0 (destroyed) to 1 (full), and the single entry for damage and healing.
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/ui/ui_elements.h"

namespace kart {

class HealthController : public Component {
 public:
  Ref<UiImage> healthBar;
  // Behind the health bar: after a change it shows the level before it, then drains down.
  Ref<UiImage> healthBarBG;
  float health = 1;
  // Damage taken so far, counted by blow (hard crashes and shell hits, not healing), and the
  // size of the latest blow: what the camera's shake follows.
  std::int32_t blows = 0;
  float lastBlow = 0;

  // Damage (positive) or healing (negative). Health never exceeds 1; reaching 0 ends the race.
  void _HealthController(float damage);
  // Regeneration, every physics step: 0.00005 a step, 400 s from empty to full.
  void fixedUpdate() override;

 private:
  Routine HealthBG();
};

}  // namespace kart
