#pragma once
// Bullet shapes from collider descriptions. Internal to the physics library.
#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

#include "platform/physics/collider.h"

namespace kart::physics_detail {

// A shape and the data it points into (Bullet meshes and height fields do not copy).
struct BuiltShape {
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::vector<btScalar> heights;
  std::unique_ptr<btTriangleIndexVertexArray> triangles;
  std::unique_ptr<btCollisionShape> shape;  // last, so it goes before the data it reads
  Vec3 offset{0.0f};                        // shape origin relative to the collider centre, metres, object axes
  bool convex = true;                       // primitives; meshes and height fields are static-only
};

// Builds the shape for `desc` at the object's lossy `scale`. An empty mesh or terrain gives no
// shape (`shape` null).
BuiltShape buildShape(const ShapeDesc& desc, Vec3 scale);

// True when `localPoint` (metres from the collider centre, object axes) lies inside a box,
// sphere or capsule; always false for meshes and height fields, which have no inside.
bool containsPoint(const ShapeDesc& desc, Vec3 scale, Vec3 localPoint);

// Exact segment test for boxes and spheres, cheaper than Bullet's general convex cast. The
// segment runs from `from` to `to` in the collider's local frame (metres, centre at the
// origin); a start inside counts as a miss. Returns false for other kinds, which Bullet tests.
struct SegmentHit {
  bool hit = false;
  float fraction = 1;  // along the segment
  Vec3 normal{0.0f};   // local frame, outward
};
bool intersectSegment(const ShapeDesc& desc, Vec3 scale, Vec3 from, Vec3 to, SegmentHit& out);

}  // namespace kart::physics_detail
