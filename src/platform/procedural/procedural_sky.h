#pragma once
// A sky painted from its look: a gradient from the ground colour through the horizon to the
// zenith, clouds on a flat layer overhead, the sun and the haze. The game names its looks in the
// asset registry. The picture wraps around the horizon: u is the compass direction, v runs from
// straight down (0) to straight up (1).
#include "platform/core/math.h"
#include "platform/render/image.h"

namespace kart {

struct SkyLook {
  Vec3 zenith{0.0f};
  Vec3 horizon{0.0f};
  Vec3 ground{0.0f};
  Vec3 cloud{0.0f};
  Vec3 sun{0.0f};
  float cloudCover = 0.5f;  // 0 clear .. 1 overcast
};

class ProceduralSky {
 public:
  static Image image(const SkyLook& look, int width = 512, int height = 256);
  // Paints the sun (towards `sunDirection`, if `sun`) and the haze of fog near the horizon
  // (`haze` 0..1 of `fogColour`) over a picture made by image().
  static void addSunAndHaze(Image& sky, const SkyLook& look, bool sun, Vec3 sunDirection, Vec3 fogColour, float haze);
  // The world direction a texel of the picture shows (as the sky dome maps it).
  static Vec3 direction(float u, float v);
  // The sky's colour straight up, before clouds (what the top of the screen shows).
  static Vec3 colourAt(const SkyLook& look, float elevation);
};

}  // namespace kart
