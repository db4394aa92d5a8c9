/*
 * Reads a terrain's surface height between its stored samples by blending the four corners of the
 * cell that a local position falls in.
 */
#include "platform/render/mesh.h"

#include <algorithm>

namespace kart {

float TerrainData::sampleHeight(float x, float z) const {
  if (resolution < 2 || heights.empty()) return 0;
  float fx = std::clamp(x / size.x, 0.0f, 1.0f) * static_cast<float>(resolution - 1);
  float fz = std::clamp(z / size.z, 0.0f, 1.0f) * static_cast<float>(resolution - 1);
  // At the far edge fx equals resolution - 1; capping the cell at resolution - 2 keeps x0 + 1 in
  // range and gives tx = 1.
  int x0 = std::min(static_cast<int>(fx), resolution - 2);
  int z0 = std::min(static_cast<int>(fz), resolution - 2);
  float tx = fx - static_cast<float>(x0), tz = fz - static_cast<float>(z0);
  float h00 = heightAt(x0, z0), h10 = heightAt(x0 + 1, z0);
  float h01 = heightAt(x0, z0 + 1), h11 = heightAt(x0 + 1, z0 + 1);
  float h = (h00 * (1 - tx) + h10 * tx) * (1 - tz) + (h01 * (1 - tx) + h11 * tx) * tz;
  return h * size.y;
}

}  // namespace kart
