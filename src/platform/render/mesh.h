#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace kart {

// Triangle mesh in the object's local space; shared by renderers and mesh colliders.
struct Mesh {
  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  // Optional, one per position: multiplies the material's colour, so that one mesh can carry
  // several colours (a tree's trunk and crown, a landscape's meadows and rocks) in one draw.
  std::vector<Color> colors;
  std::vector<std::uint32_t> indices;  // three per triangle
};
using MeshPtr = std::shared_ptr<const Mesh>;

// Height field of a terrain: resolution x resolution samples 0..1 over size.x by size.z units,
// scaled by size.y, with the terrain object's position at the (0, 0) corner.
struct TerrainData {
  int resolution = 2;
  Vec3 size{100.0f, 10.0f, 100.0f};
  std::vector<float> heights;  // row-major, z rows of x samples
  std::vector<Color> tints;    // optional, one per sample as heights: the surface's colour there
  float heightAt(int x, int z) const { return heights[static_cast<std::size_t>(z * resolution + x)]; }
  // Interpolated world height offset at local (x, z) in units.
  float sampleHeight(float x, float z) const;
};
using TerrainDataPtr = std::shared_ptr<const TerrainData>;

}  // namespace kart
