#include "platform/render/terrain_mesh.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace kart {

int terrainStride(float pixelError, int resolution) {
  int stride = 1;
  // Each doubling of the allowed error doubles the spacing of the vertices.
  for (float e = 2.0f; pixelError > e && stride < 64; e *= 2.0f) stride *= 2;
  // At least two cells per side, however coarse.
  while (stride > 1 && (resolution - 1) / stride < 2) stride /= 2;
  return stride;
}

namespace {

// The sample indices that become vertices along one side: every stride-th, and the last.
std::vector<int> vertexSamples(int res, int stride) {
  std::vector<int> samples;
  for (int i = 0; i < res - 1; i += stride) samples.push_back(i);
  samples.push_back(res - 1);
  return samples;
}

}  // namespace

float terrainRise(const TerrainData& data, int stride) {
  const int res = data.resolution;
  if (res < 2 || static_cast<int>(data.heights.size()) < res * res || stride <= 1) return 0;
  const std::vector<int> samples = vertexSamples(res, stride);
  float rise = 0;
  // Each cell is split along the diagonal from (x0, z0) to (x1, z1), as buildTerrainMesh does.
  for (std::size_t zi = 0; zi + 1 < samples.size(); ++zi)
    for (std::size_t xi = 0; xi + 1 < samples.size(); ++xi) {
      const int x0 = samples[xi], x1 = samples[xi + 1], z0 = samples[zi], z1 = samples[zi + 1];
      const float ha = data.heightAt(x0, z0), hb = data.heightAt(x1, z0), hd = data.heightAt(x0, z1), he = data.heightAt(x1, z1);
      for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
          const float u = static_cast<float>(x - x0) / static_cast<float>(x1 - x0);
          const float v = static_cast<float>(z - z0) / static_cast<float>(z1 - z0);
          const float coarse = v >= u ? ha + (he - hd) * u + (hd - ha) * v : ha + (hb - ha) * u + (he - hb) * v;
          rise = std::max(rise, (coarse - data.heightAt(x, z)) * data.size.y);
        }
    }
  return rise;
}

int terrainStride(float pixelError, const TerrainData& data, float maxRise) {
  int stride = terrainStride(pixelError, data.resolution);
  while (stride > 1 && terrainRise(data, stride) > maxRise) stride /= 2;
  return stride;
}

MeshPtr buildTerrainMesh(const TerrainData& data, int stride) {
  auto m = std::make_shared<Mesh>();
  m->name = "terrain";
  int res = data.resolution;
  if (res < 2 || static_cast<int>(data.heights.size()) < res * res) return m;
  stride = std::max(stride, 1);
  const std::vector<int> samples = vertexSamples(res, stride);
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
