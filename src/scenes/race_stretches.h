#pragma once
// The lap as four places, each with a look of its own: the paddock by the start with its village
// and crowd, the forest with a stream under a wooden bridge, the open hill with its rock faces,
// and the lakeside with its quay. Road paint, kerbs and patches, the shoulders beyond the barriers,
// the barriers' paint and the ground's colours all follow the stretch. Everything here is drawn
// only: the road, the barriers' colliders and the checkpoints stay as race_course.cpp builds them.
#include <cstddef>

#include "platform/core/scene_registry.h"
#include "platform/render/render_components.h"

namespace kart::race_stretches {

enum class Stretch { Paddock, Forest, Hill, Lake };
constexpr int kStretches = 4;

// The stretch a point `fraction` of a lap from the start line belongs to (quarters of the lap).
Stretch at(float fraction);

// The paint of the barrier stretch `k` of `count` round the lap (count a multiple of four).
Material barrierLook(std::size_t k, std::size_t count);

// The ground's colour at (x, z): `meadow` (grass, rock and snow by slope and height) dressed for
// the stretch of the course nearest to the point.
Color groundTint(Color meadow, float x, float z, float height, float slope);

// Whether tyre stacks stand at the bends of this stretch (the others have hay bales or rocks).
bool hasTyreStacks(float fraction);

// "RoadPaint", "RoadPatches", "Shoulders" and each stretch's own pieces.
void buildStretches(SceneBuild& build);

}  // namespace kart::race_stretches
