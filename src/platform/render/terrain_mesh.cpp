#include "platform/render/terrain_mesh.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace kart {

int terrainStride(float pixelError, int resolution) {
  int stride = 1;
  // Each doubling of the allowed error doubles the spacing of the vertices.
  for (float e = 2.0f; pixelError > e && stride < 64; e *= 2.0f) stride *= 2;
  // At least two cells per side, however coarse.
  while (stride > 1 && (resolution - 1) / stride < 2) stride /= 2;
  return stride;
}

MeshPtr buildTerrainMesh(const TerrainData& data, int stride) {
  auto m = std::make_shared<Mesh>();
  m->name = "terrain";
  int res = data.resolution;
  if (res < 2 || static_cast<int>(data.heights.size()) < res * res) return m;
  stride = std::max(stride, 1);
  std::vector<int> samples;
  for (int i = 0; i < res - 1; i += stride) samples.push_back(i);
  samples.push_back(res - 1);
  int n = static_cast<int>(samples.size());
  float cellX = data.size.x / static_cast<float>(res - 1), cellZ = data.size.z / static_cast<float>(res - 1);
  auto h = [&](int x, int z) { return data.heightAt(std::clamp(x, 0, res - 1), std::clamp(z, 0, res - 1)) * data.size.y; };
  for (int zi = 0; zi < n; ++zi)
    for (int xi = 0; xi < n; ++xi) {
      int x = samples[static_cast<std::size_t>(xi)], z = samples[static_cast<std::size_t>(zi)];
      Vec3 p(static_cast<float>(x) * cellX, h(x, z), static_cast<float>(z) * cellZ);
      // Central differences over the full-resolution samples keep the shading steady across
      // levels of detail.
      float dx = (h(x + 1, z) - h(x - 1, z)) / (2 * cellX), dz = (h(x, z + 1) - h(x, z - 1)) / (2 * cellZ);
      m->positions.push_back(p);
      m->normals.push_back(glm::normalize(Vec3(-dx, 1, -dz)));
      m->uvs.push_back(Vec2(p.x, p.z) * 0.1f);  // one texture repeat per ten units
      if (data.tints.size() == data.heights.size()) m->colors.push_back(data.tints[static_cast<std::size_t>(z * res + x)]);
    }
  auto at = [&](int xi, int zi) { return static_cast<std::uint32_t>(zi * n + xi); };
  for (int zi = 0; zi + 1 < n; ++zi)
    for (int xi = 0; xi + 1 < n; ++xi) {
      std::uint32_t a = at(xi, zi), b = at(xi + 1, zi), d = at(xi, zi + 1), e = at(xi + 1, zi + 1);
      // Clockwise seen from above (+y) in the left-handed frame.
      m->indices.insert(m->indices.end(), {a, d, e, a, e, b});
    }
  return m;
}

}  // namespace kart
