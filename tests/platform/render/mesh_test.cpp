// Procedural meshes made at load: shape checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/primitives.h"
#include "platform/render/terrain_lod.h"

namespace kart {
namespace {

TEST(Primitives, AreWellFormedAndWoundClockwiseFromOutside) {
  struct Case {
    const char* name;
    MeshPtr mesh;
    Vec3 extent;  // half size along each axis
  };
  const Case cases[] = {{"box", primitives::box(Vec3(2, 4, 6)), {1, 2, 3}},
                        {"cylinder", primitives::cylinder(0.5f, 2.0f, 12), {0.5f, 1, 0.5f}},
                        {"sphere", primitives::sphere(1.5f, 16, 8), {1.5f, 1.5f, 1.5f}},
                        {"plane", primitives::plane(4, 2, 3), {2, 0, 1}},
                        {"torus", primitives::torus(1.0f, 0.25f, 16, 8), {1.25f, 0.25f, 1.25f}}};
  for (const Case& c : cases) {
    const Mesh& m = *c.mesh;
    ASSERT_EQ(m.normals.size(), m.positions.size()) << c.name;
    ASSERT_EQ(m.uvs.size(), m.positions.size()) << c.name;
    ASSERT_EQ(m.indices.size() % 3, 0u) << c.name;
    ASSERT_FALSE(m.indices.empty()) << c.name;
    Vec3 lo(1e9f), hi(-1e9f);
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
      lo = glm::min(lo, m.positions[i]);
      hi = glm::max(hi, m.positions[i]);
      EXPECT_NEAR(glm::length(m.normals[i]), 1.0f, 1e-4f) << c.name;
    }
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(hi[a], c.extent[a], 1e-4f) << c.name << " axis " << a;
      EXPECT_NEAR(lo[a], -c.extent[a], 1e-4f) << c.name << " axis " << a;
    }
    int inward = 0, degenerate = 0;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
      ASSERT_LT(std::max({m.indices[t], m.indices[t + 1], m.indices[t + 2]}), m.positions.size()) << c.name;
      Vec3 p0 = m.positions[m.indices[t]], p1 = m.positions[m.indices[t + 1]], p2 = m.positions[m.indices[t + 2]];
      Vec3 face = glm::cross(p1 - p0, p2 - p0);  // clockwise seen from outside in a left-handed frame
      if (glm::length(face) < 1e-9f) {
        ++degenerate;
        continue;
      }
      Vec3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
      inward += glm::dot(face, n) < 0;
    }
    EXPECT_EQ(inward, 0) << c.name;
    // Only the poles of the sphere collapse rows of triangles.
    EXPECT_LE(degenerate, std::string(c.name) == "sphere" ? 32 : 0) << c.name;
  }
}

// 49 x 49 samples (three patches a side) over 96 x 96 units: a flat strip along x = 0..30,
// then hills up to 12 units, as a road through a valley.
TerrainDataPtr valley() {
  auto d = std::make_shared<TerrainData>();
  d->resolution = 49;
  d->size = Vec3(96, 12, 96);
  for (int z = 0; z < 49; ++z)
    for (int x = 0; x < 49; ++x) {
      const float rise = std::clamp((static_cast<float>(x) - 15) / 20, 0.0f, 1.0f);
      d->heights.push_back(rise * (0.6f + 0.4f * std::sin(static_cast<float>(z) * 0.7f) * std::cos(static_cast<float>(x) * 0.9f)));
    }
  return d;
}

// The mesh's height over sample (x, z), from the one upward-facing triangle above it.
float drawnHeight(const Mesh& m, Vec2 at) {
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
    const float area = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
    if (std::abs(area) < 1e-6f) continue;  // a skirt: vertical
    const float wb = ((at.x - a.x) * (c.z - a.z) - (c.x - a.x) * (at.y - a.z)) / area;
    const float wc = ((b.x - a.x) * (at.y - a.z) - (at.x - a.x) * (b.z - a.z)) / area;
    if (wb < -1e-4f || wc < -1e-4f || wb + wc > 1 + 1e-4f) continue;
    return a.y + wb * (b.y - a.y) + wc * (c.y - a.y);
  }
  return NAN;
}

TEST(TerrainLod, NeverRisesOverFlatGroundAndKeepsItsEdgesAtAnyDetail) {
  const TerrainDataPtr d = valley();
  const TerrainLod lod(d);
  ASSERT_EQ(lod.patchCount(), 9u);
  struct Case {
    Vec3 eye;
    float pixelError;
  };
  const Case cases[] = {{{10, 2, 10}, 0}, {{10, 2, 10}, 5}, {{10, 2, 10}, 1000}, {{90, 30, 90}, 25}, {{-500, 5, 48}, 25}};
  for (const Case& c : cases) {
    const MeshPtr m = lod.mesh(lod.strides(c.eye, 600, c.pixelError));
    Vec3 lo(1e9f), hi(-1e9f);
    for (Vec3 p : m->positions) lo = glm::min(lo, p), hi = glm::max(hi, p);
    EXPECT_EQ(Vec2(lo.x, lo.z), Vec2(0, 0)) << c.pixelError;
    EXPECT_EQ(Vec2(hi.x, hi.z), Vec2(96, 96)) << c.pixelError;
    // Covered everywhere, and never above the flat strip (samples 0 to 14 across), which is what
    // keeps a road laid there in sight when the hill beside it is drawn coarse.
    int above = 0, holes = 0;
    for (int z = 0; z < 49; ++z)
      for (int x = 0; x < 49; ++x) {
        const float h = drawnHeight(*m, Vec2(x * 2.0f, z * 2.0f));
        holes += std::isnan(h);
        if (x <= 14) above += h > 1e-3f;
      }
    EXPECT_EQ(holes, 0) << c.pixelError;
    EXPECT_EQ(above, 0) << c.pixelError;
  }
}

// The vertical spans the skirts cover over (x, z) on a patch boundary, merged.
std::vector<Vec2> skirtSpans(const Mesh& m, Vec2 at, bool alongX) {
  std::vector<Vec2> spans;
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    const Vec3 v[3] = {m.positions[m.indices[t]], m.positions[m.indices[t + 1]], m.positions[m.indices[t + 2]]};
    bool inPlane = true;
    for (const Vec3& p : v) inPlane = inPlane && std::abs((alongX ? p.z : p.x) - (alongX ? at.y : at.x)) < 1e-4f;
    if (!inPlane) continue;
    // Where the vertical line through `at` crosses the triangle's edges, in the boundary's plane.
    const float s = alongX ? at.x : at.y;
    float lo = 1e9f, hi = -1e9f;
    for (int e = 0; e < 3; ++e) {
      const Vec3 a = v[e], b = v[(e + 1) % 3];
      const float sa = alongX ? a.x : a.z, sb = alongX ? b.x : b.z;
      if (s < std::min(sa, sb) - 1e-4f || s > std::max(sa, sb) + 1e-4f) continue;
      const float k = std::abs(sb - sa) < 1e-6f ? 0.0f : (s - sa) / (sb - sa);
      for (float y : {a.y + (b.y - a.y) * k, std::abs(sb - sa) < 1e-6f ? b.y : a.y + (b.y - a.y) * k})
        lo = std::min(lo, y), hi = std::max(hi, y);
    }
    if (lo <= hi) spans.emplace_back(lo, hi);
  }
  std::sort(spans.begin(), spans.end(), [](Vec2 a, Vec2 b) { return a.x < b.x; });
  std::vector<Vec2> merged;
  for (Vec2 sp : spans)
    if (!merged.empty() && sp.x <= merged.back().y + 1e-4f) merged.back().y = std::max(merged.back().y, sp.y);
    else merged.push_back(sp);
  return merged;
}

TEST(TerrainLod, SkirtsCloseTheCracksBetweenFineAndCoarsePatches) {
  const TerrainLod lod(valley());
  // A checkerboard of the finest and the coarsest stride: every inner boundary has a step.
  std::vector<int> strides;
  for (std::size_t p = 0; p < lod.patchCount(); ++p) strides.push_back(p % 2 ? TerrainLod::kPatchCells : 1);
  const MeshPtr m = lod.mesh(strides);
  int open = 0, steps = 0;
  for (float edge : {32.0f, 64.0f})
    for (float along = 0.5f; along < 96; along += 1) {
      for (bool alongX : {true, false}) {
        const Vec2 at = alongX ? Vec2(along, edge) : Vec2(edge, along);
        const Vec2 off = alongX ? Vec2(0, 0.01f) : Vec2(0.01f, 0);
        // Heights a hundredth of a unit to either side, so within 0.02 of the edges on these slopes.
        const float a = drawnHeight(*m, at - off), b = drawnHeight(*m, at + off);
        if (std::abs(a - b) < 0.05f) continue;
        ++steps;
        bool covered = false;
        for (Vec2 span : skirtSpans(*m, at, alongX)) covered = covered || (span.x <= std::min(a, b) + 0.02f && span.y >= std::max(a, b) - 0.02f);
        open += !covered;
      }
    }
  EXPECT_GT(steps, 20) << "the hills make steps between the strides";
  EXPECT_EQ(open, 0) << "of " << steps << " steps show the sky through a crack";
}

TEST(TerrainLod, DetailFollowsDistanceErrorAndFlatness) {
  const TerrainLod lod(valley());
  const std::vector<int> exact = lod.strides({10, 2, 10}, 600, 0);
  const std::vector<int> near = lod.strides({80, 14, 10}, 600, 5);
  const std::vector<int> far = lod.strides({80, 14, -3000}, 600, 5);
  for (std::size_t p = 0; p < lod.patchCount(); ++p) {
    const bool flat = lod.error(p, TerrainLod::kPatchCells) == 0;
    // No error allowed: the full detail, except where the ground is flat and two triangles say it all.
    EXPECT_EQ(exact[p], flat ? TerrainLod::kPatchCells : 1) << p;
    EXPECT_GE(far[p], near[p]) << p;
  }
  EXPECT_EQ(near[2], 1) << "the hilly patch the eye stands over";
  EXPECT_GT(far[2], 1) << "the same patch seen from afar";
}

}  // namespace
}  // namespace kart
