#pragma once
// The sunlight of the race, which the garage lights its kart with too, so that the player's
// kart looks the same on the turntable and on the track.
#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/render/render_components.h"

namespace kart::daylight {

constexpr float kIntensity = 1.1f;

// The sun as a light on `o`: from above at 50 degrees, a little from the left of +z. A scene
// whose components turn the light to `heldAt` by day gets a colour that makes up the difference,
// so that it shines as strongly as the race's sun.
inline Light& addSun(SceneObject& o, float heldAt = kIntensity) {
  o.transform().setRotation(eulerDegrees(50, -30, 0));
  auto& sun = o.addComponent<Light>();
  sun.intensity = heldAt;
  const float boost = kIntensity / heldAt;
  sun.color = {1 * boost, 0.96f * boost, 0.9f * boost, 1};
  return sun;
}

}  // namespace kart::daylight
