#pragma once
// The drawable mesh of a height-field terrain at a level of detail.
#include "platform/render/mesh.h"

namespace kart {

// Sample stride for a pixel error: every `stride`-th height sample becomes a vertex. A larger
// allowed error means a coarser mesh; the stride is a power of two, 1 for errors up to 2.
int terrainStride(float pixelError, int resolution);

// As above, but a coarser level is refused where its surface would stand more than `maxRise`
// world units above the full-detail one: whatever lies on the ground there (a road, coins)
// would sink under it.
int terrainStride(float pixelError, const TerrainData& data, float maxRise);

// How far the mesh built at `stride` stands above the height samples at most, in world units.
float terrainRise(const TerrainData& data, int stride);

// The terrain surface in the terrain object's local space, corner at the origin. The last row
// and column are always included so that the edges do not move with the level of detail.
MeshPtr buildTerrainMesh(const TerrainData& data, int stride);

}  // namespace kart
