/*
 * Computes sky pictures on the CPU: image() paints the gradient and clouds, and addSunAndHaze()
 * goes over a finished picture. Both sample at texel centres with row 0 looking straight down and
 * the last row straight up, so a change to direction() has to be matched in image().
 */
#include "platform/procedural/procedural_sky.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/procedural/paint.h"

namespace kart {

// Below the horizon the ground colour is reached at an elevation of -1/6; -0.1 is 0.6 of the way
// there.
Vec3 ProceduralSky::colourAt(const SkyLook& s, float elevation) {
  if (elevation < 0) return glm::mix(s.horizon, s.ground, std::min(1.0f, -elevation * 6));
  // Most of the colour change happens near the horizon, as in a real sky.
  float t = std::pow(std::min(1.0f, elevation), 0.45f);
  return glm::mix(s.horizon, s.zenith, t);
}

Vec3 ProceduralSky::direction(float u, float v) {
  constexpr float kPi = std::numbers::pi_v<float>;
  float polar = kPi * v, a = 2 * kPi * u;
  return Vec3(std::sin(polar) * std::cos(a), -std::cos(polar), std::sin(polar) * std::sin(a));
}

void ProceduralSky::addSunAndHaze(Image& sky, const SkyLook& look, bool sun, Vec3 sunDirection, Vec3 fogColour, float haze) {
  // Normalising a zero vector would give NaN, so the sun then stands overhead.
  Vec3 toSun = glm::length(sunDirection) > 0 ? glm::normalize(sunDirection) : Vec3(0, 1, 0);
  for (int y = 0; y < sky.height; ++y)
    for (int x = 0; x < sky.width; ++x) {
      Vec3 d = direction((static_cast<float>(x) + 0.5f) / static_cast<float>(sky.width),
                         (static_cast<float>(y) + 0.5f) / static_cast<float>(sky.height));
      // Only texels near the sun or the horizon change; the rest is left alone (start-up time).
      float s = sun ? glm::dot(d, toSun) : 0.0f;
      float nearHorizon = 1 - std::clamp(std::abs(d.y) / 0.3f, 0.0f, 1.0f);
      // Below 0.5 the texel is over 60 degrees from the sun, where the glow factor is under 0.5^12
      // * 0.25 = 0.00006 and can't show.
      if (s < 0.5f && (nearHorizon <= 0 || haze <= 0)) continue;
      std::uint8_t* p = sky.at(x, y);
      Vec3 c(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
      if (s >= 0.5f) c += look.sun * (std::pow(s, 900.0f) * 3.0f + std::pow(s, 12.0f) * 0.25f);
      // The polynomial is a smoothstep: at |d.y| = 0.15 nearHorizon is 0.5 and half the haze
      // applies.
      c = glm::mix(c, fogColour, haze * nearHorizon * nearHorizon * (3 - 2 * nearHorizon));
      sky.set(x, y, c.x, c.y, c.z);
    }
}

Image ProceduralSky::image(const SkyLook& s, int width, int height) {
  constexpr float kPi = std::numbers::pi_v<float>;
  return paintImage(width, height, [&](int x, int y) {
    float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
    float elevation = std::sin((v - 0.5f) * kPi);  // -1 down .. 1 up
    float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
    Vec3 c = colourAt(s, elevation);
    if (elevation > 0.02f) {
      // Clouds on a flat layer overhead: nearer the horizon they crowd together and thin out.
      float dist = 1.0f / (elevation + 0.15f);
      float n = fractalNoise(u * 16, dist * 2.0f, 16, 4, 7);
      // With a cloudCover of 0.4, noise up to 0.6 leaves clear sky and cover is full from about
      // 0.93.
      float cover = std::clamp((n - (1 - s.cloudCover)) * 3.0f, 0.0f, 1.0f);
      // Fades the clouds in between elevations 0.02 and 0.145, so the cut-off above leaves no
      // edge, and halves them at the zenith.
      cover *= std::clamp((elevation - 0.02f) * 8, 0.0f, 1.0f) * (1 - elevation * 0.5f);
      Vec3 cloud = s.cloud * (0.85f + 0.15f * n);
      c = glm::mix(c, cloud, cover);
    }
    return Color{c.x, c.y, c.z, 1};
  });
}

}  // namespace kart
