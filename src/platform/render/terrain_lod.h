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
// A coarse vertex takes the lowest sample of the cells around it, so a coarse surface never
// rises above the full-detail one: what lies on the ground (a road, a kart on it) is never
// covered by a hill drawn short. Where neighbouring patches differ in stride, a skirt hangs from
// the finer patch's edge and hides the crack.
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
  // The most any point of patch `patch` lies above its surface at `stride`, in units.
  float error(std::size_t patch, int stride) const;
  std::size_t patchCount() const { return patches_.size(); }

 private:
  struct Patch {
    int x0, z0, x1, z1;  // sample ranges, both ends included
    Vec3 lo, hi;         // bounds in units
    std::vector<float> error;  // per level, units
  };
  static constexpr int kLevels = 5;  // strides 1 .. kPatchCells

  // Height in units of sample (x, z) as drawn at `level`.
  float height(int level, int x, int z) const;
  // The level of a stride: 1 is level 0, each doubling one more, up to the coarsest.
  static int levelOf(int stride);

  TerrainDataPtr data_;
  int res_ = 0;
  int patchesX_ = 0, patchesZ_ = 0;
  std::vector<Patch> patches_;
  std::vector<std::vector<float>> levels_;  // per level above 0: every sample's drawn height, 0..1
};

}  // namespace kart
