#pragma once
// The force field: a spinning, gently pulsing sphere around the kart that keeps it from losing
// health for about 10.7 s. Activating its object starts one whole field (the HUD's force-field
// button does that); the field deactivates its object itself once the countdown panel has
// closed. While it runs, the countdown shows 10 down to 0, the sphere blinks ever faster in the
// last second, and the force-field button is disabled.
#include <cstdint>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/random.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_elements.h"

namespace kart {

class MeshRenderer;
class RaceState;

class ForceField : public Component {
 public:
  Ref<UiButton> forceField;  // the HUD force-field button
  Ref<AudioSource> sound;    // played as each field goes up, at the "Sound" volume
  Ref<UiText> count;         // the countdown number
  Ref<SceneObject> TCount;   // the countdown's backing panel; opens and closes by its x scale

  float time = 0.1f;        // blink interval in the last second, seconds
  float text = 0;           // growth rate of the number's scale, per second
  float rotate = 0;         // wobble rate, degrees per second
  float scale = 0.2f;       // signed pulse offset: the sphere's scale aims at 1 + scale
  std::int8_t i = 0;        // seconds counted
  std::int8_t anim = 10;    // panel motion: 10 opening, -10 closing, 0 still
  std::int8_t number = 5;   // signed wobble target, degrees per second
  std::int8_t speed = 0;    // how fast rotate follows number
  std::uint32_t seed = 7;   // of the wobble's random rates

  void awake() override;
  // One whole field starts: protection on, button off, countdown, wobble and pulse.
  void onEnable() override;
  // Panel motion, number growth, wobble and pulse; dt in game seconds.
  void update() override;
  // The field ends: protection off, sphere shown, the button back if any fields are left.
  void onDisable() override;

 private:
  Routine Wait();
  Routine Text();
  Routine End();
  Routine Rotate();
  Routine Scale();
  void toggleRenderer();

  Ref<RaceState> race_;
  Ref<MeshRenderer> renderer_;
  Random random_;
};

}  // namespace kart
