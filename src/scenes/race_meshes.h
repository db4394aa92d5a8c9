#pragma once
// Procedural assets of the race scene that the shared primitives do not cover: the road, the
// wheels (rolling about x) and the landscape's height field. Each is built once and shared by
// every race scene built afterwards.
#include <cstddef>

#include "platform/render/mesh.h"
#include "scenes/race_track.h"

namespace kart::race_assets {

// The road surface along the centre line, `width` wide, at height 0, facing up.
MeshPtr road(const race_track::CentreLine& line, float width);
// A stretch of barrier wall along one side of the road (side -1 left, +1 right), its centre
// `offset` units from the centre line, from centre-line point `first` to point `last` (which may
// pass the end of the lap), taking every `stride`-th point: inner face, top and outer face as one
// strip, so that scraping along it is one contact. From 0.3 below the road to `height` above it.
MeshPtr barrier(const race_track::CentreLine& line, float side, float offset, float height, float thickness,
                std::size_t first, std::size_t last, std::size_t stride = 1);
// A wheel: a cylinder about the x axis.
MeshPtr wheel(float radius, float width);
// The landscape around the course: flat and just below the road near it, hills further out.
// The terrain object goes at `corner` (its (0, 0) sample).
struct Landscape {
  TerrainDataPtr data;
  Vec3 corner{0.0f};
};
const Landscape& landscape();

}  // namespace kart::race_assets
