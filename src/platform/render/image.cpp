/*
 * Writes float colours into byte pixels and provides repeatable noise in three layers: a hash per
 * lattice point, a smooth blend between those points, and a sum of blends at rising frequency. The
 * noise keeps no state, so equal arguments give equal values.
 */
#include "platform/render/image.h"

#include <algorithm>
#include <cmath>

namespace kart {

void Image::set(int x, int y, float r, float g, float b, float a) {
  // Clamping comes first, so out-of-range colours saturate and do not wrap around in the byte.
  auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  std::uint8_t* p = at(x, y);
  p[0] = byte(r);
  p[1] = byte(g);
  p[2] = byte(b);
  p[3] = byte(a);
}

float hashNoise(int x, int y, int seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2147483647u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // Keeps 24 bits, which a float holds exactly; the result runs from 0 to 1, both included.
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

float valueNoise(float x, float y, int period, int seed) {
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float tx = x - static_cast<float>(x0), ty = y - static_cast<float>(y0);
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  // The double remainder handles negative cells: -1 with period 4 gives 3. A period of 0 or less
  // turns tiling off.
  auto wrap = [&](int v) { return period > 0 ? ((v % period) + period) % period : v; };
  float a = hashNoise(wrap(x0), wrap(y0), seed), b = hashNoise(wrap(x0 + 1), wrap(y0), seed);
  float c = hashNoise(wrap(x0), wrap(y0 + 1), seed), d = hashNoise(wrap(x0 + 1), wrap(y0 + 1), seed);
  return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
}

float fractalNoise(float x, float y, int period, int octaves, int seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += valueNoise(x, y, period, seed + o * 17) * amp;
    norm += amp;
    x *= 2;
    y *= 2;
    // The period doubles with the coordinates, so every octave still repeats over the same
    // distance.
    period *= 2;
    amp *= 0.5f;
  }
  // Brings the sum back to 0..1: three octaves weigh 0.875 together. At least one octave is
  // needed, or this is 0 / 0.
  return sum / norm;
}

}  // namespace kart
