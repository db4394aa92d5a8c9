#pragma once
// The race's scenery and the looks of its pick-ups: plants, the grandstand, the start gantry
// with its chequered line, tyre stacks at the bends and drifting clouds; gold coins, petrol
// cans and the healing fields' sign. All of it is drawn only: no colliders, no components that
// run, so a headless race pays for nothing but the data.
#include "platform/core/scene_registry.h"
#include "platform/render/mesh.h"
#include "scenes/race_track.h"

namespace kart::race_scene {

// "Trees_Pine", "Trees_Broadleaf", "Trees_Bush", "TyreStacks", "Clouds" (instanced),
// "Grandstand", "Gantry" and "StartLine", placed from race_track::scenery().
void buildScenery(SceneBuild& build);

}  // namespace kart::race_scene

namespace kart::race_assets {

// The landscape's height at world (x, z), as the terrain draws it.
float groundHeight(float x, float z);
// A gold coin (axis along y) with a raised face and a darker edge; tinted, for a white material.
MeshPtr coin();
// A petrol can with its handle and cap, kCanisterScale times 0.8 x 1.1 x 0.5 units, its centre
// 0.3 above the origin; tinted red.
constexpr float kCanisterScale = 1.5f;
MeshPtr canister();
// A ring lying flat around a pick-up, `radius` to the middle of its band; for a white material.
MeshPtr pickUpRing(float radius);
// A pine, a broadleaf tree or a bush standing on the origin, about 2 to 7 units tall; tinted.
MeshPtr plant(race_track::Plant plant);
// Five tyres stacked on the origin, 1.5 units high, black and white; tinted.
MeshPtr tyreStack();
// The plus sign that floats over a healing field: two green-on-white crosses, facing +z and +x;
// tinted, for a white material.
MeshPtr healingSign();

}  // namespace kart::race_assets
