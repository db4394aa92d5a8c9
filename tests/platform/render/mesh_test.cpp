// Procedural meshes made at load: shape checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/render/primitives.h"
#include "platform/render/terrain_mesh.h"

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

TEST(TerrainMesh, CoarserForLargerErrorsWithTheEdgesKept) {
  TerrainData d;
  d.resolution = 33;
  d.size = Vec3(64, 8, 32);
  for (int z = 0; z < 33; ++z)
    for (int x = 0; x < 33; ++x) d.heights.push_back(static_cast<float>(x + z) / 64.0f);
  struct Case {
    float error;
    int stride;
  };
  const Case cases[] = {{0.5f, 1}, {2, 1}, {3, 2}, {5, 4}, {9, 8}, {100, 16}};  // 16: two cells a side remain
  std::size_t previous = SIZE_MAX;
  for (const Case& c : cases) {
    int stride = terrainStride(c.error, d.resolution);
    EXPECT_EQ(stride, c.stride) << c.error;
    MeshPtr m = buildTerrainMesh(d, stride);
    EXPECT_LE(m->positions.size(), previous) << c.error;
    previous = m->positions.size();
    Vec3 lo(1e9f), hi(-1e9f);
    for (Vec3 p : m->positions) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    EXPECT_EQ(lo, Vec3(0, 0, 0)) << c.error;
    EXPECT_EQ(hi, Vec3(64, 8, 32)) << c.error;  // the far corner at the full height
    for (std::size_t t = 0; t < m->indices.size(); t += 3) {
      Vec3 p0 = m->positions[m->indices[t]], p1 = m->positions[m->indices[t + 1]], p2 = m->positions[m->indices[t + 2]];
      EXPECT_GT(glm::cross(p1 - p0, p2 - p0).y, 0.0f);  // faces up
    }
  }
}

// A flat valley floor between steep walls, as under a road between hills: a coarse level spans
// the valley with cells that rest on the walls and would bury the floor.
TEST(TerrainMesh, ACoarseLevelNeverBuriesTheGroundItSpans) {
  TerrainData d;
  d.resolution = 65;
  d.size = Vec3(640, 40, 640);
  for (int z = 0; z < 65; ++z)
    for (int x = 0; x < 65; ++x) d.heights.push_back(std::abs(x - 32) <= 3 ? 0.0f : std::min(1.0f, (std::abs(x - 32) - 3) / 8.0f));
  EXPECT_GT(terrainRise(d, 16), 5.0f) << "the fixture must show the fault";
  const int stride = terrainStride(25, d, 0.1f);
  EXPECT_GE(stride, 1);
  EXPECT_LE(terrainRise(d, stride), 0.1f) << stride;
  EXPECT_EQ(terrainStride(25, d, 1e9f), terrainStride(25, d.resolution)) << "without a limit the error alone decides";
  // A plane is exact at every level.
  TerrainData plane = d;
  for (int z = 0; z < 65; ++z)
    for (int x = 0; x < 65; ++x) plane.heights[static_cast<std::size_t>(z * 65 + x)] = static_cast<float>(x + z) / 128.0f;
  EXPECT_EQ(terrainStride(25, plane, 0.1f), terrainStride(25, plane.resolution));
}

}  // namespace
}  // namespace kart
