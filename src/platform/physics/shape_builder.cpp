/*
 * Turns a collider description and the object's scale into a Bullet shape, and answers point and
 * segment queries from the same description without Bullet. Primitives and terrain use the
 * absolute scale, so mirrored objects keep positive sizes. The capsule's build and point test
 * share one size calculation and so agree on its proportions. Meshes and terrain fill the arrays
 * in BuiltShape first, then create a shape that reads them in place.
 */
#include "platform/physics/shape_builder.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

namespace kart::physics_detail {

namespace {

constexpr btScalar kDefaultMargin = 0.04f;

Vec3 absScale(Vec3 s) {
  return {std::abs(s.x), std::abs(s.y), std::abs(s.z)};
}

float maxOf(Vec3 v) {
  return std::max(v.x, std::max(v.y, v.z));
}

// Capsule radius and total height in metres: the radius follows the larger of the two cross
// axes, the height the capsule's own axis.
void capsuleExtent(const ShapeDesc& d, Vec3 s, int& axis, float& radius, float& height) {
  axis = std::clamp(d.direction, 0, 2);
  float cross = 0;
  for (int a = 0; a < 3; ++a)
    if (a != axis) cross = std::max(cross, s[a]);
  radius = std::abs(d.radius) * cross;
  // A capsule is never shorter than its two caps: radius 0.5, height 2 along y at scale (1, 1, 3)
  // gives radius 1.5 and height max(2, 3) = 3, a plain sphere.
  height = std::max(std::abs(d.height) * s[axis], 2 * radius);
}

// Takes the signed scale, unlike the primitives, so a mirrored object gets mirrored vertices.
void buildMesh(const Mesh& mesh, Vec3 scale, BuiltShape& out) {
  if (mesh.indices.size() < 3 || mesh.positions.empty()) return;
  out.vertices.reserve(mesh.positions.size() * 3);
  for (Vec3 p : mesh.positions) {
    out.vertices.push_back(p.x * scale.x);
    out.vertices.push_back(p.y * scale.y);
    out.vertices.push_back(p.z * scale.z);
  }
  // Leftover indices that do not fill a triangle are dropped: 8 indices give 2 triangles.
  std::size_t triangles = mesh.indices.size() / 3;
  out.indices.reserve(triangles * 3);
  for (std::size_t i = 0; i < triangles * 3; ++i) {
    std::uint32_t v = mesh.indices[i];
    // An index past the last vertex becomes 0, which keeps Bullet's reads inside the vertex array.
    out.indices.push_back(v < mesh.positions.size() ? static_cast<int>(v) : 0);
  }
  // Bullet keeps these raw pointers, so neither vector may be resized from here on; moving the
  // BuiltShape is fine, as a moved vector keeps its buffer.
  out.triangles = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(triangles), out.indices.data(), static_cast<int>(3 * sizeof(int)),
      static_cast<int>(mesh.positions.size()), out.vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
  out.shape = std::make_unique<btBvhTriangleMeshShape>(out.triangles.get(), true);
  out.convex = false;
}

void buildTerrain(const TerrainData& t, Vec3 scale, BuiltShape& out) {
  const int n = t.resolution;
  if (n < 2 || t.heights.size() < static_cast<std::size_t>(n) * static_cast<std::size_t>(n)) return;
  Vec3 size = t.size * scale;
  out.heights.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
  // Seeded from the first sample, not from zero, so the bounds stay tight for terrain lying wholly
  // above or below zero.
  btScalar lo = 0, hi = 0;
  for (std::size_t i = 0; i < out.heights.size(); ++i) {
    out.heights[i] = t.heights[i] * size.y;
    lo = i == 0 ? out.heights[i] : std::min(lo, out.heights[i]);
    hi = i == 0 ? out.heights[i] : std::max(hi, out.heights[i]);
  }
  auto field = std::make_unique<btHeightfieldTerrainShape>(n, n, out.heights.data(), lo, hi, 1, false);
  // n samples span n - 1 cells: 5 samples across 100 m are 25 m apart. Heights are already in
  // metres, so the y scaling stays 1.
  float cell = static_cast<float>(n - 1);
  field->setLocalScaling(btVector3(size.x / cell, 1, size.z / cell));
  // Bullet centres a height field on its bounding box; ours starts at the object's origin.
  out.offset = {size.x * 0.5f, (lo + hi) * 0.5f, size.z * 0.5f};
  out.shape = std::move(field);
  out.convex = false;
}

}  // namespace

BuiltShape buildShape(const ShapeDesc& d, Vec3 rawScale) {
  BuiltShape out;
  const Vec3 s = absScale(rawScale);
  switch (d.kind) {
    case ShapeDesc::Kind::Box: {
      Vec3 half = absScale(d.size) * s * 0.5f;
      // A flat box still gets a millimetre of half extent, so Bullet is not given a zero-sized
      // shape.
      half = glm::max(half, Vec3(1e-3f));
      auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
      // Bullet keeps the margin inside the box; a thin box needs a thinner one.
      float smallest = std::min(half.x, std::min(half.y, half.z));
      box->setMargin(std::min(kDefaultMargin, smallest * 0.5f));
      out.shape = std::move(box);
      break;
    }
    case ShapeDesc::Kind::Sphere:
      out.shape = std::make_unique<btSphereShape>(std::max(std::abs(d.radius) * maxOf(s), 1e-3f));
      break;
    case ShapeDesc::Kind::Capsule: {
      int axis;
      float r, h;
      capsuleExtent(d, s, axis, r, h);
      r = std::max(r, 1e-3f);
      // Bullet's capsule height leaves out the caps: total height 2 with radius 0.5 passes 1.
      float cylinder = std::max(h - 2 * r, 0.0f);
      if (axis == 0)
        out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      else if (axis == 2)
        out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      else
        out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
      break;
    }
    case ShapeDesc::Kind::Mesh:
      if (d.mesh) buildMesh(*d.mesh, rawScale, out);
      break;
    case ShapeDesc::Kind::Terrain:
      if (d.terrain) buildTerrain(*d.terrain, s, out);
      break;
  }
  return out;
}

bool containsPoint(const ShapeDesc& d, Vec3 rawScale, Vec3 p) {
  const Vec3 s = absScale(rawScale);
  switch (d.kind) {
    case ShapeDesc::Kind::Box: {
      Vec3 half = absScale(d.size) * s * 0.5f;
      return std::abs(p.x) <= half.x && std::abs(p.y) <= half.y && std::abs(p.z) <= half.z;
    }
    case ShapeDesc::Kind::Sphere: {
      float r = std::abs(d.radius) * maxOf(s);
      return glm::dot(p, p) <= r * r;
    }
    case ShapeDesc::Kind::Capsule: {
      int axis;
      float r, h;
      capsuleExtent(d, s, axis, r, h);
      // Distance to the capsule's inner segment: the part of the axis coordinate within the
      // segment is removed, then the rest is tested as a sphere. With radius 0.5 and height 2, (0,
      // 0.8, 0.3) becomes (0, 0.3, 0.3), and 0.18 <= 0.25 is inside.
      float halfSegment = std::max(h * 0.5f - r, 0.0f);
      Vec3 q = p;
      q[axis] = std::max(std::abs(q[axis]) - halfSegment, 0.0f);
      return glm::dot(q, q) <= r * r;
    }
    case ShapeDesc::Kind::Mesh:
    case ShapeDesc::Kind::Terrain:
      return false;
  }
  return false;
}

// The return value says whether this kind is handled here; whether the segment hits is in out.hit,
// so a miss also returns true.
bool intersectSegment(const ShapeDesc& d, Vec3 rawScale, Vec3 from, Vec3 to, SegmentHit& out) {
  const Vec3 s = absScale(rawScale);
  const Vec3 dir = to - from;
  out = SegmentHit{};
  if (d.kind == ShapeDesc::Kind::Box) {
    const Vec3 half = absScale(d.size) * s * 0.5f;
    // Clips the segment against the three pairs of faces; the latest entry is the hit and its axis
    // gives the normal. With half extent 1, going from x = -3 to 1 enters at (-1 + 3) / 4 = 0.5
    // with normal -x.
    float enter = -1e30f, exit = 1e30f;
    int axis = 0;
    for (int a = 0; a < 3; ++a) {
      // Parallel to this pair of faces: outside them is a miss, between them sets no limit. This
      // also avoids dividing by zero.
      if (std::abs(dir[a]) < 1e-12f) {
        if (std::abs(from[a]) > half[a]) return true;
        continue;
      }
      float t0 = (-half[a] - from[a]) / dir[a], t1 = (half[a] - from[a]) / dir[a];
      if (t0 > t1) std::swap(t0, t1);
      if (t0 > enter) enter = t0, axis = a;
      exit = std::min(exit, t1);
    }
    // A negative entry means the start is inside or the box lies behind; a zero-length segment
    // ends here too, its entry still at -1e30.
    if (enter > exit || enter < 0 || enter > 1) return true;
    out.hit = true;
    out.fraction = enter;
    out.normal[axis] = dir[axis] > 0 ? -1.0f : 1.0f;
    return true;
  }
  if (d.kind == ShapeDesc::Kind::Sphere) {
    const float r = std::abs(d.radius) * maxOf(s);
    float a = glm::dot(dir, dir), b = glm::dot(from, dir), c = glm::dot(from, from) - r * r;
    if (c <= 0 || a <= 0) return true;  // starts inside, or no segment
    // b is half the usual linear term, so the factors 4 and 2 drop out. Radius 1 from x = -3 to 1
    // gives a = 16, b = -12, c = 8, disc = 16 and t = (12 - 4) / 16 = 0.5.
    float disc = b * b - a * c;
    if (disc < 0) return true;
    float t = (-b - std::sqrt(disc)) / a;
    if (t < 0 || t > 1) return true;
    out.hit = true;
    out.fraction = t;
    out.normal = glm::normalize(from + dir * t);
    return true;
  }
  return false;
}

}  // namespace kart::physics_detail
