#include "scenes/race_meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "platform/render/primitives.h"

namespace kart::race_assets {

MeshPtr road(const race_track::CentreLine& line, float width) {
  auto m = std::make_shared<Mesh>();
  m->name = "road";
  const auto& pts = line.points();
  const std::size_t n = pts.size();
  float v = 0;
  for (std::size_t i = 0; i <= n; ++i) {
    const race_track::Pose pose = line.at(static_cast<float>(i % n) * line.spacing());
    const Vec3 half = pose.right * (width * 0.5f);
    m->positions.push_back(pose.position - half);
    m->positions.push_back(pose.position + half);
    m->normals.insert(m->normals.end(), {Vec3(0, 1, 0), Vec3(0, 1, 0)});
    m->uvs.insert(m->uvs.end(), {Vec2(0, v), Vec2(1, v)});
    v += line.spacing() / width;
  }
  // Clockwise seen from above (+y): left, left-ahead, right per quad half.
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t l0 = 2 * i, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
    m->indices.insert(m->indices.end(), {l0, l1, r1, l0, r1, r0});
  }
  return m;
}

MeshPtr barrier(const race_track::CentreLine& line, float side, float offset, float height, float thickness,
                std::size_t first, std::size_t last, std::size_t stride) {
  auto m = std::make_shared<Mesh>();
  m->name = "barrier";
  const std::size_t n = line.points().size();
  constexpr float kBottom = -0.3f;
  constexpr float kStripeLength = 20;  // one red and one white stripe of the curb texture
  // Each face has its own vertices, so that its normals stay flat at the edges.
  const float in = side * (offset - thickness * 0.5f), out = side * (offset + thickness * 0.5f);
  const std::array<std::array<Vec2, 2>, 3> faces{{
      {Vec2(in, kBottom), Vec2(in, height)},   // facing the road
      {Vec2(in, height), Vec2(out, height)},   // top
      {Vec2(out, height), Vec2(out, kBottom)}, // facing away
  }};
  const std::array<Vec3, 3> sideNormal{Vec3(-side, 0, 0), Vec3(0, 1, 0), Vec3(side, 0, 0)};  // in (right, up, -)
  for (std::size_t f = 0; f < faces.size(); ++f) {
    const auto base = static_cast<std::uint32_t>(m->positions.size());
    std::uint32_t samples = 0;
    for (std::size_t i = first; i <= last; i = i == last ? last + 1 : std::min(i + stride, last)) {
      ++samples;
      const float s = static_cast<float>(i % n) * line.spacing();
      const race_track::Pose pose = line.at(s);
      const Vec3 normal = pose.right * sideNormal[f].x + Vec3(0, sideNormal[f].y, 0);
      const float u = static_cast<float>(i) * line.spacing() / kStripeLength;
      for (std::size_t e = 0; e < 2; ++e) {
        const Vec2 c = faces[f][e];
        m->positions.push_back(pose.position + pose.right * c.x + Vec3(0, c.y, 0));
        m->normals.push_back(normal);
        m->uvs.emplace_back(u, static_cast<float>(e));
      }
    }
    for (std::uint32_t i = 0; i + 1 < samples; ++i) {
      const std::uint32_t a0 = base + 2 * i, a1 = a0 + 1, b0 = a0 + 2, b1 = a0 + 3;
      // Clockwise seen from outside: flip the pair where the face's edges run the other way.
      const Vec3 p0 = m->positions[a0], p1 = m->positions[a1], p2 = m->positions[b1];
      const bool outward = glm::dot(glm::cross(p1 - p0, p2 - p0), m->normals[a0]) > 0;
      if (outward) m->indices.insert(m->indices.end(), {a0, a1, b1, a0, b1, b0});
      else m->indices.insert(m->indices.end(), {a0, b1, a1, a0, b0, b1});
    }
  }
  return m;
}

MeshPtr wheel(float radius, float width) {
  MeshPtr along = primitives::cylinder(radius, width, 20);
  auto m = std::make_shared<Mesh>(*along);
  m->name = "wheel";
  // Lay the cylinder's y axis along x: (x, y, z) -> (y, -x, z) keeps the winding.
  for (Vec3& p : m->positions) p = Vec3(p.y, -p.x, p.z);
  for (Vec3& nrm : m->normals) nrm = Vec3(nrm.y, -nrm.x, nrm.z);
  return m;
}

namespace {

// Distance in the ground plane from (x, z) to the closed centre line.
float distanceToLine(const std::vector<Vec3>& pts, float x, float z) {
  float best = 1e30f;
  const std::size_t n = pts.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 a(pts[i].x, pts[i].z), b(pts[(i + 1) % n].x, pts[(i + 1) % n].z), p(x, z);
    const Vec2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    best = std::min(best, glm::length(p - (a + ab * t)));
  }
  return best;
}

}  // namespace

const Landscape& landscape() {
  static const Landscape land = [] {
    const auto& line = race_track::centreLine();
    Landscape l;
    auto data = std::make_shared<TerrainData>();
    data->resolution = 97;
    data->size = Vec3(900, 40, 720);
    l.corner = Vec3(-450, -0.3f, -220);
    // Coarse copy of the centre line: the hills need no finer distance than a few units.
    std::vector<Vec3> coarse;
    for (std::size_t i = 0; i < line.points().size(); i += 4) coarse.push_back(line.points()[i]);
    const int res = data->resolution;
    data->heights.resize(static_cast<std::size_t>(res * res));
    for (int zi = 0; zi < res; ++zi)
      for (int xi = 0; xi < res; ++xi) {
        const float x = l.corner.x + data->size.x * static_cast<float>(xi) / static_cast<float>(res - 1);
        const float z = l.corner.z + data->size.z * static_cast<float>(zi) / static_cast<float>(res - 1);
        const float d = distanceToLine(coarse, x, z);
        // Flat for 25 units either side of the centre line, then rolling hills up to 40 units.
        const float rise = std::clamp((d - 25) / 120, 0.0f, 1.0f);
        const float roll = 0.5f + 0.5f * std::sin(x * 0.021f) * std::cos(z * 0.017f);
        data->heights[static_cast<std::size_t>(zi * res + xi)] = rise * rise * (0.35f + 0.65f * roll);
      }
    l.data = data;
    return l;
  }();
  return land;
}

}  // namespace kart::race_assets
