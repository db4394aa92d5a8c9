/*
 * Builds meshes by stepping over a surface in two parameters, pushing rows of vertices and joining
 * neighbouring rows into triangles. Rows must be pushed in the order addGrid expects, without
 * other vertices in between. Every shape ends with orientFaces, which settles the winding from the
 * normals, so a shape has to get its normals right but not its triangle order. Round shapes repeat
 * the first vertex of a turn at its end, because the texture's u is 0 there on one side and 1 on
 * the other.
 */
#include "platform/render/primitives.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace kart::primitives {

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// Keeps the three arrays in step and returns the new vertex's index, which the cylinder uses as
// the hub of a cap.
std::uint32_t addVertex(Mesh& m, Vec3 p, Vec3 n, Vec2 uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  return static_cast<std::uint32_t>(m.positions.size() - 1);
}

// Adds a grid of (cols+1) x (rows+1) vertices already pushed from `first`, row-major, as two
// triangles per cell. `flip` reverses the winding for grids whose parametrisation runs the
// other way round.
void addGrid(Mesh& m, std::uint32_t first, int cols, int rows, bool flip) {
  // A row holds cols + 1 vertices: with first = 10 and cols = 3, at(2, 1) is 10 + 4 + 2 = 16.
  auto at = [&](int c, int r) { return first + static_cast<std::uint32_t>(r * (cols + 1) + c); };
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      std::uint32_t a = at(c, r), b = at(c + 1, r), d = at(c, r + 1), e = at(c + 1, r + 1);
      if (flip) m.indices.insert(m.indices.end(), {a, e, b, a, d, e});
      else m.indices.insert(m.indices.end(), {a, b, e, a, e, d});
    }
}

// Makes the winding of every triangle agree with its vertex normals: clockwise from outside
// means, in a left-handed frame, that cross(b - a, c - a) points along the normal.
void orientFaces(Mesh& m) {
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
    // The summed corner normals stand in for the outward direction; only the sign of the dot
    // product matters, so they need no normalizing. A triangle without area gives 0 and is left as
    // it is.
    Vec3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
    if (glm::dot(glm::cross(b - a, c - a), n) < 0) std::swap(m.indices[t + 1], m.indices[t + 2]);
  }
}

}  // namespace

MeshPtr box(Vec3 size) {
  auto m = std::make_shared<Mesh>();
  m->name = "box";
  Vec3 h = size * 0.5f;
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  // Each face gets four vertices of its own, since a corner shared by three faces would need three
  // different normals.
  for (Vec3 n : normals) {
    // Two axes spanning the face.
    Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    // For n = +y, u is +x and v comes out as -z. The handedness may differ from face to face,
    // which orientFaces evens out.
    Vec3 v = glm::cross(n, u);
    std::uint32_t first = static_cast<std::uint32_t>(m->positions.size());
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) {
        float su = i ? 1.0f : -1.0f, sv = j ? 1.0f : -1.0f;
        // The sum is a corner of a cube reaching from -1 to 1, stretched by the half size. For
        // size (2, 4, 6), n = +x and su = sv = 1 it gives (1, 1, 1) * (1, 2, 3) = (1, 2, 3).
        Vec3 p = (n + u * su + v * sv) * h;
        addVertex(*m, p, n, Vec2(static_cast<float>(i), static_cast<float>(j)));
      }
    addGrid(*m, first, 1, 1, false);
  }
  orientFaces(*m);
  return m;
}

MeshPtr cylinder(float radius, float height, int segments) {
  // Fewer than three sides enclose no volume, and zero would divide by zero in the angle.
  segments = std::max(segments, 3);
  auto m = std::make_shared<Mesh>();
  m->name = "cylinder";
  float hy = height * 0.5f;
  std::uint32_t first = static_cast<std::uint32_t>(m->positions.size());
  for (int r = 0; r <= 1; ++r)
    for (int s = 0; s <= segments; ++s) {
      float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
      Vec3 n(std::cos(a), 0, std::sin(a));
      addVertex(*m, Vec3(n.x * radius, r ? hy : -hy, n.z * radius), n,
                Vec2(static_cast<float>(s) / static_cast<float>(segments), static_cast<float>(r)));
    }
  addGrid(*m, first, segments, 1, false);
  for (int cap = 0; cap <= 1; ++cap) {
    float y = cap ? hy : -hy;
    Vec3 n(0, cap ? 1.0f : -1.0f, 0);
    // The caps don't reuse the wall's rim vertices, because the normal jumps from sideways to
    // straight up or down there.
    std::uint32_t centre = addVertex(*m, Vec3(0, y, 0), n, Vec2(0.5f));
    for (int s = 0; s <= segments; ++s) {
      float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
      addVertex(*m, Vec3(std::cos(a) * radius, y, std::sin(a) * radius), n,
                Vec2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)));
    }
    // A fan around the centre: the rim starts at centre + 1, and the last triangle ends on centre
    // + 1 + segments, the repeated first rim point.
    for (int s = 0; s < segments; ++s)
      m->indices.insert(m->indices.end(), {centre, centre + 1 + static_cast<std::uint32_t>(s),
                                           centre + 2 + static_cast<std::uint32_t>(s)});
  }
  orientFaces(*m);
  return m;
}

MeshPtr sphere(float radius, int segments, int rings) {
  segments = std::max(segments, 3);
  // With a single ring both rows would be poles and the sphere would have no surface.
  rings = std::max(rings, 2);
  auto m = std::make_shared<Mesh>();
  m->name = "sphere";
  for (int r = 0; r <= rings; ++r) {
    float v = static_cast<float>(r) / static_cast<float>(rings);
    float polar = std::numbers::pi_v<float> * v;
    for (int s = 0; s <= segments; ++s) {
      float u = static_cast<float>(s) / static_cast<float>(segments);
      float a = kTau * u;
      // The polar angle starts at the bottom, so v = 0 is y = -radius and v = 1 the top. Each pole
      // is a whole row of vertices at practically one point, differing in u.
      Vec3 n(std::sin(polar) * std::cos(a), -std::cos(polar), std::sin(polar) * std::sin(a));
      addVertex(*m, n * radius, n, Vec2(u, v));
    }
  }
  addGrid(*m, 0, segments, rings, false);
  orientFaces(*m);
  return m;
}

MeshPtr plane(float width, float depth, int cells) {
  cells = std::max(cells, 1);
  auto m = std::make_shared<Mesh>();
  m->name = "plane";
  for (int r = 0; r <= cells; ++r)
    for (int c = 0; c <= cells; ++c) {
      float u = static_cast<float>(c) / static_cast<float>(cells), v = static_cast<float>(r) / static_cast<float>(cells);
      addVertex(*m, Vec3((u - 0.5f) * width, 0, (v - 0.5f) * depth), Vec3(0, 1, 0), Vec2(u, v));
    }
  addGrid(*m, 0, cells, cells, false);
  orientFaces(*m);
  return m;
}

MeshPtr torus(float radius, float tube, int segments, int sides) {
  segments = std::max(segments, 3);
  sides = std::max(sides, 3);
  auto m = std::make_shared<Mesh>();
  m->name = "torus";
  for (int j = 0; j <= sides; ++j) {
    float v = static_cast<float>(j) / static_cast<float>(sides);
    float b = kTau * v;
    for (int i = 0; i <= segments; ++i) {
      float u = static_cast<float>(i) / static_cast<float>(segments);
      float a = kTau * u;
      Vec3 ring(std::cos(a), 0, std::sin(a));
      // b runs around the tube: outwards at 0, up at a quarter turn, inwards at half. With radius
      // 0.5 and tube 0.2 those vertices lie 0.7, 0.5 and 0.3 from the y axis.
      Vec3 n = ring * std::cos(b) + Vec3(0, std::sin(b), 0);
      addVertex(*m, ring * radius + n * tube, n, Vec2(u, v));
    }
  }
  addGrid(*m, 0, segments, sides, false);
  orientFaces(*m);
  return m;
}

}  // namespace kart::primitives
