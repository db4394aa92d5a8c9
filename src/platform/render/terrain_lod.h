#pragma once
// The drawable mesh of a height-field terrain, at a level of detail chosen patch by patch from
// where the camera stands.
#include <vector>

#include "platform/render/mesh.h"

namespace kart {

// The terrain is cut into square patches of kPatchCells cells. Each patch draws every
// `stride`-th height sample (1, 2, 4 .. kPatchCells), the coarsest whose height error, seen from
// the camera, stays within the allowed pixel error: near patches keep their detail, far ones
// and flat ones get few triangles.
//
// A stride whose triangles would rise above flat ground anywhere in the patch is never taken:
// flat ground is where a road or a field lies, and a hill drawn short must not cover it. Where
// neighbouring patches differ in stride, skirts hang from both edges and hide the crack.
class TerrainLod {
 public:
  static constexpr int kPatchCells = 16;

  explicit TerrainLod(TerrainDataPtr data);

  // The stride of every patch, row by row along z, for an eye at `eye` (the terrain's local
  // space, units) where a unit one unit away spans `pixelsPerUnit` pixels.
  std::vector<int> strides(Vec3 eye, float pixelsPerUnit, float pixelError) const;
  // The surface drawn at those strides, in the terrain's local space (corner at the origin). The
  // outer edges are the same at every stride.
  MeshPtr mesh(const std::vector<int>& strides) const;
  // The most the surface of patch `patch` at `stride` lies off the ground, in units.
  float error(std::size_t patch, int stride) const;
  std::size_t patchCount() const { return patches_.size(); }

 private:
  struct Patch {
    int x0, z0, x1, z1;  // sample ranges, both ends included
    Vec3 lo, hi;         // bounds in units
    std::vector<float> error;         // per level, units
    std::vector<bool> risesOverFlat;  // per level
  };
  static constexpr int kLevels = 5;  // strides 1 .. kPatchCells

  // Height of sample (x, z) in units.
  float height(int x, int z) const;
  // The level of a stride: 1 is level 0, each doubling one more, up to the coarsest.
  static int levelOf(int stride);

  TerrainDataPtr data_;
  int res_ = 0;
  int patchesX_ = 0, patchesZ_ = 0;
  std::vector<Patch> patches_;
};

}  // namespace kart
