#pragma once
// The plate scene (build index 2, "plate"): the colour picker for the kart's licence plate.
#include <memory>

#include "platform/core/scene_registry.h"
#include "platform/render/mesh.h"

namespace kart {

SceneRecipe plateSceneRecipe();

namespace plate_scene {

// The picker's meshes in its local xy plane, facing -z, with per-vertex colours: the hue ring
// (radius 0.2 to 0.25, every hue around it) and the triangle whose first vertex is the hue
// corner, then white and black.
MeshPtr hueRing(int segments = 96);
MeshPtr triangle();

}  // namespace plate_scene
}  // namespace kart
