#pragma once
// Procedural meshes shared by renderers, colliders and scene builders. Every mesh is centred on
// its object's origin, has outward normals and uvs, and winds its triangles clockwise as seen
// from outside (the front-face rule of the engine's left-handed frame).
#include "platform/render/mesh.h"

namespace kart::primitives {

// A box of the given full size.
MeshPtr box(Vec3 size = Vec3(1.0f));
// A cylinder along y, `height` tall, capped at both ends.
MeshPtr cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
MeshPtr sphere(float radius = 0.5f, int segments = 24, int rings = 16);
// A flat plane facing +y, `width` along x and `depth` along z, split into cells.
MeshPtr plane(float width = 10.0f, float depth = 10.0f, int cells = 1);
// A torus in the xz plane: `radius` to the tube's centre, `tube` the tube's radius.
MeshPtr torus(float radius = 0.5f, float tube = 0.2f, int segments = 32, int sides = 12);

}  // namespace kart::primitives
