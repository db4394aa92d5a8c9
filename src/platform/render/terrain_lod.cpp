#include "platform/render/terrain_lod.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace kart {

namespace {

// The drawn sample columns (or rows) of a patch from `first` to `last` at `stride`: every
// stride-th one and the last.
std::vector<int> samplesOf(int first, int last, int stride) {
  std::vector<int> s;
  for (int i = first; i < last; i += stride) s.push_back(i);
  s.push_back(last);
  return s;
}

// The drawn cell [c0, c1] of a patch's samples at `stride` that holds sample i.
std::pair<int, int> cellOf(int i, int first, int last, int stride) {
  int c0 = std::min(first + (i - first) / stride * stride, last);
  if (c0 == last) c0 = std::max(first, last - stride);
  return {c0, std::min(c0 + stride, last)};
}

}  // namespace

TerrainLod::TerrainLod(TerrainDataPtr data) : data_(std::move(data)) {
  if (!data_ || data_->resolution < 2 || static_cast<int>(data_->heights.size()) < data_->resolution * data_->resolution) return;
  res_ = data_->resolution;
  const int cells = res_ - 1;
  patchesX_ = patchesZ_ = (cells + kPatchCells - 1) / kPatchCells;
  // Flat ground: a sample level with all eight around it.
  auto flat = [&](int x, int z) {
    const float h = height(x, z);
    for (int dz = -1; dz <= 1; ++dz)
      for (int dx = -1; dx <= 1; ++dx)
        if (std::abs(height(std::clamp(x + dx, 0, cells), std::clamp(z + dz, 0, cells)) - h) > 1e-4f) return false;
    return true;
  };
  const float cellX = data_->size.x / static_cast<float>(cells), cellZ = data_->size.z / static_cast<float>(cells);
  for (int pz = 0; pz < patchesZ_; ++pz)
    for (int px = 0; px < patchesX_; ++px) {
      Patch p;
      p.x0 = px * kPatchCells;
      p.z0 = pz * kPatchCells;
      p.x1 = std::min(p.x0 + kPatchCells, cells);
      p.z1 = std::min(p.z0 + kPatchCells, cells);
      float lo = 1e30f, hi = -1e30f;
      for (int z = p.z0; z <= p.z1; ++z)
        for (int x = p.x0; x <= p.x1; ++x) lo = std::min(lo, height(x, z)), hi = std::max(hi, height(x, z));
      p.lo = Vec3(static_cast<float>(p.x0) * cellX, lo, static_cast<float>(p.z0) * cellZ);
      p.hi = Vec3(static_cast<float>(p.x1) * cellX, hi, static_cast<float>(p.z1) * cellZ);
      p.error.assign(kLevels, 0.0f);
      p.risesOverFlat.assign(kLevels, false);
      for (int l = 1; l < kLevels; ++l) {
        const int s = 1 << l;
        for (int z = p.z0; z <= p.z1; ++z)
          for (int x = p.x0; x <= p.x1; ++x) {
            // The drawn height here: the cell's two triangles split along its rising diagonal.
            const auto [x0, x1] = cellOf(x, p.x0, p.x1, s);
            const auto [z0, z1] = cellOf(z, p.z0, p.z1, s);
            const float u = x1 > x0 ? static_cast<float>(x - x0) / static_cast<float>(x1 - x0) : 0.0f;
            const float v = z1 > z0 ? static_cast<float>(z - z0) / static_cast<float>(z1 - z0) : 0.0f;
            const float a = height(x0, z0), b = height(x1, z0), d = height(x0, z1), e = height(x1, z1);
            const float drawn = v >= u ? a + v * (d - a) + u * (e - d) : a + u * (b - a) + v * (e - b);
            const float over = drawn - height(x, z);
            p.error[static_cast<std::size_t>(l)] = std::max(p.error[static_cast<std::size_t>(l)], std::abs(over));
            if (over > 1e-3f && flat(x, z)) p.risesOverFlat[static_cast<std::size_t>(l)] = true;
          }
      }
      patches_.push_back(std::move(p));
    }
}

float TerrainLod::height(int x, int z) const {
  return data_->heights[static_cast<std::size_t>(z * res_ + x)] * data_->size.y;
}

int TerrainLod::levelOf(int stride) {
  int level = 0;
  while ((2 << level) <= stride && level + 1 < kLevels) ++level;
  return level;
}

float TerrainLod::error(std::size_t patch, int stride) const {
  return patches_[patch].error[static_cast<std::size_t>(levelOf(stride))];
}

std::vector<int> TerrainLod::strides(Vec3 eye, float pixelsPerUnit, float pixelError) const {
  std::vector<int> out;
  out.reserve(patches_.size());
  for (const Patch& p : patches_) {
    const float distance = std::max(glm::length(eye - glm::clamp(eye, p.lo, p.hi)), 0.01f);
    int level = kLevels - 1;
    while (level > 0 && (p.risesOverFlat[static_cast<std::size_t>(level)] ||
                         p.error[static_cast<std::size_t>(level)] * pixelsPerUnit > pixelError * distance))
      --level;
    out.push_back(1 << level);
  }
  return out;
}

MeshPtr TerrainLod::mesh(const std::vector<int>& strides) const {
  auto m = std::make_shared<Mesh>();
  m->name = "terrain";
  if (patches_.empty() || strides.size() != patches_.size()) return m;
  const TerrainData& d = *data_;
  const float cellX = d.size.x / static_cast<float>(res_ - 1), cellZ = d.size.z / static_cast<float>(res_ - 1);
  const bool tinted = d.tints.size() == d.heights.size();

  // First what each patch draws, so that the mesh is allocated once at its size: it is rebuilt
  // as the camera moves, and the growth of its arrays would be the peak of the frame's memory.
  struct Skirt {
    bool alongX;    // along a row (fixed z) or a column (fixed x)
    bool far;       // the patch's far row or column
    float drop;     // units
  };
  struct Plan {
    int level;
    std::vector<int> xs, zs;
    std::vector<Skirt> skirts;
  };
  std::vector<Plan> plans(patches_.size());
  std::size_t vertices = 0, indices = 0;
  for (int pz = 0; pz < patchesZ_; ++pz)
    for (int px = 0; px < patchesX_; ++px) {
      const std::size_t index = static_cast<std::size_t>(pz * patchesX_ + px);
      const Patch& p = patches_[index];
      Plan& plan = plans[index];
      plan.level = levelOf(strides[index]);
      plan.xs = samplesOf(p.x0, p.x1, 1 << plan.level);
      plan.zs = samplesOf(p.z0, p.z1, 1 << plan.level);
      vertices += plan.xs.size() * plan.zs.size();
      indices += 6 * (plan.xs.size() - 1) * (plan.zs.size() - 1);
      // Skirts on the sides whose neighbour draws another stride: down by the larger of the two
      // errors, which bounds the gap between the two edges, whichever is the higher.
      struct Side {
        int dx, dz;
      };
      for (const Side side : {Side{-1, 0}, Side{1, 0}, Side{0, -1}, Side{0, 1}}) {
        const int qx = px + side.dx, qz = pz + side.dz;
        if (qx < 0 || qz < 0 || qx >= patchesX_ || qz >= patchesZ_) continue;
        const std::size_t q = static_cast<std::size_t>(qz * patchesX_ + qx);
        if (strides[q] == strides[index]) continue;
        const float drop = std::max(p.error[static_cast<std::size_t>(plan.level)], patches_[q].error[static_cast<std::size_t>(levelOf(strides[q]))]) + 0.05f;
        const Skirt skirt{side.dz != 0, side.dx + side.dz > 0, drop};
        const std::size_t run = (skirt.alongX ? plan.xs : plan.zs).size();
        vertices += run;
        indices += 12 * (run - 1);
        plan.skirts.push_back(skirt);
      }
    }
  m->positions.reserve(vertices);
  m->normals.reserve(vertices);
  m->uvs.reserve(vertices);
  if (tinted) m->colors.reserve(vertices);
  m->indices.reserve(indices);

  auto raw = [&](int x, int z) { return height(std::clamp(x, 0, res_ - 1), std::clamp(z, 0, res_ - 1)); };
  auto vertex = [&](int x, int z, float drop) {
    const Vec3 p(static_cast<float>(x) * cellX, height(x, z) - drop, static_cast<float>(z) * cellZ);
    // Central differences over the full-detail samples keep the shading steady across strides.
    const float dx = (raw(x + 1, z) - raw(x - 1, z)) / (2 * cellX), dz = (raw(x, z + 1) - raw(x, z - 1)) / (2 * cellZ);
    m->positions.push_back(p);
    m->normals.push_back(glm::normalize(Vec3(-dx, 1, -dz)));
    m->uvs.push_back(Vec2(p.x, p.z) * 0.1f);  // one texture repeat per ten units
    if (tinted) m->colors.push_back(d.tints[static_cast<std::size_t>(z * res_ + x)]);
  };
  for (const Plan& plan : plans) {
    const auto nx = static_cast<std::uint32_t>(plan.xs.size()), nz = static_cast<std::uint32_t>(plan.zs.size());
    const auto base = static_cast<std::uint32_t>(m->positions.size());
    for (int z : plan.zs)
      for (int x : plan.xs) vertex(x, z, 0);
    for (std::uint32_t zi = 0; zi + 1 < nz; ++zi)
      for (std::uint32_t xi = 0; xi + 1 < nx; ++xi) {
        const std::uint32_t a = base + zi * nx + xi, b = a + 1, dd = a + nx, e = dd + 1;
        // Clockwise seen from above (+y) in the left-handed frame.
        m->indices.insert(m->indices.end(), {a, dd, e, a, e, b});
      }
    // A skirt hangs from the patch's own edge vertices to a copy of them lowered by its drop;
    // seen from either side.
    for (const Skirt& skirt : plan.skirts) {
      const std::vector<int>& run = skirt.alongX ? plan.xs : plan.zs;
      const auto bottom = static_cast<std::uint32_t>(m->positions.size());
      auto top = [&](std::uint32_t k) {
        return skirt.alongX ? base + (skirt.far ? (nz - 1) * nx : 0) + k : base + k * nx + (skirt.far ? nx - 1 : 0);
      };
      for (std::size_t k = 0; k < run.size(); ++k) {
        const int along = run[k], fixed = skirt.alongX ? plan.zs[skirt.far ? nz - 1 : 0] : plan.xs[skirt.far ? nx - 1 : 0];
        if (skirt.alongX) vertex(along, fixed, skirt.drop);
        else vertex(fixed, along, skirt.drop);
      }
      for (std::uint32_t k = 0; k + 1 < run.size(); ++k) {
        const std::uint32_t a = top(k), b = top(k + 1), a2 = bottom + k, b2 = bottom + k + 1;
        m->indices.insert(m->indices.end(), {a, b, b2, a, b2, a2, a, b2, b, a, a2, b2});
      }
    }
  }
  return m;
}

}  // namespace kart
