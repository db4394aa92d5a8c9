#include "scenes/race_meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "platform/render/image.h"
#include "platform/render/primitives.h"
#include "scenes/race_stretches.h"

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

// Distance in the ground plane from (x, z) to a closed line through `pts`.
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

std::vector<Vec3> everyNth(const std::vector<Vec3>& pts, std::size_t n) {
  std::vector<Vec3> out;
  for (std::size_t i = 0; i < pts.size(); i += n) out.push_back(pts[i]);
  return out;
}

float smooth(float edge0, float edge1, float v) {
  const float t = std::clamp((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

Color mixed(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

constexpr float kTop = 170;  // units: the highest peak the height field can hold

// Height in units at (x, z), `d` units from the centre line: flat beside the road, rolling
// hills around it, and a ring of mountains far enough out that the fog turns them blue.
float heightAt(float x, float z, float d) {
  const float rise = std::clamp((d - 25) / 120, 0.0f, 1.0f);
  const float roll = 0.5f + 0.5f * std::sin(x * 0.021f) * std::cos(z * 0.017f);
  const float hills = 26 * rise * rise * (0.35f + 0.65f * roll);
  // Ridged noise: sharp crests where the noise crosses its middle, broad valleys between.
  const float ridge = 1 - std::abs(2 * fractalNoise(x / 150, z / 150, 0, 4, 401) - 1);
  const float mass = fractalNoise(x / 320, z / 320, 0, 2, 402);
  const float peaks = smooth(170, 340, d) * (50 + 95 * ridge * (0.45f + 0.55f * mass));
  return std::min(hills + peaks, kTop);
}

// The ground's colour at a sample: meadows of a few greens in broad patches, darker under the
// groves, dry grass here and there, rock on steep slopes and high up, snow on the peaks.
Color tintAt(float x, float z, float height, float slope, float shade) {
  const Color lush{0.26f, 0.56f, 0.16f, 1}, light{0.36f, 0.64f, 0.2f, 1}, dry{0.56f, 0.6f, 0.26f, 1};
  const Color forest{0.2f, 0.42f, 0.14f, 1}, rock{0.5f, 0.48f, 0.45f, 1}, snow{0.97f, 0.98f, 1.0f, 1};
  Color c = mixed(lush, light, fractalNoise(x / 70, z / 70, 0, 3, 411));
  c = mixed(c, dry, smooth(0.66f, 0.8f, fractalNoise(x / 110, z / 110, 0, 2, 412)));
  c = mixed(c, forest, shade);
  const float n = fractalNoise(x / 25, z / 25, 0, 2, 413);
  c = mixed(c, rock, std::max(smooth(0.55f, 0.95f, slope), smooth(55, 85, height + 20 * n)));
  return mixed(c, snow, smooth(112, 128, height + 16 * n));
}

}  // namespace

const Landscape& landscape() {
  static const Landscape land = [] {
    const auto& line = race_track::centreLine();
    Landscape l;
    auto data = std::make_shared<TerrainData>();
    data->resolution = 97;
    data->size = Vec3(1400, kTop, 1200);
    // Wide enough that the mountains close the view on every side of the course.
    l.corner = Vec3(-695, -0.3f, -460);
    // The hills need no finer distance than a few units, and far out only a rough one: the
    // samples near the course take a line through every fourth point, the rest every 16th.
    const std::vector<Vec3> near = everyNth(line.points(), 4), far = everyNth(line.points(), 16);
    const int res = data->resolution;
    const auto count = static_cast<std::size_t>(res * res);
    data->heights.resize(count);
    std::vector<float> units(count), distance(count);
    const float stepX = data->size.x / static_cast<float>(res - 1), stepZ = data->size.z / static_cast<float>(res - 1);
    for (int zi = 0; zi < res; ++zi)
      for (int xi = 0; xi < res; ++xi) {
        const float x = l.corner.x + stepX * static_cast<float>(xi), z = l.corner.z + stepZ * static_cast<float>(zi);
        float d = distanceToLine(far, x, z);
        if (d < 80) d = distanceToLine(near, x, z);
        const auto i = static_cast<std::size_t>(zi * res + xi);
        distance[i] = d;
        units[i] = heightAt(x, z, d);
        data->heights[i] = units[i] / kTop;
      }
    const race_track::Scenery& scenery = race_track::scenery();
    std::vector<std::pair<Vec3, float>> groves;
    for (const race_track::Grove& g : scenery.groves) groves.emplace_back(line.at(g.at).position, g.radius);
    data->tints.resize(count);
    for (int zi = 0; zi < res; ++zi)
      for (int xi = 0; xi < res; ++xi) {
        const float x = l.corner.x + stepX * static_cast<float>(xi), z = l.corner.z + stepZ * static_cast<float>(zi);
        auto h = [&](int a, int b) { return units[static_cast<std::size_t>(std::clamp(b, 0, res - 1) * res + std::clamp(a, 0, res - 1))]; };
        const float slope = glm::length(Vec2((h(xi + 1, zi) - h(xi - 1, zi)) / (2 * stepX), (h(xi, zi + 1) - h(xi, zi - 1)) / (2 * stepZ)));
        float shade = 0;
        for (const auto& [centre, radius] : groves)
          shade = std::max(shade, 1 - smooth(radius * 0.6f, radius * 1.3f, glm::length(Vec2(x - centre.x, z - centre.z))));
        data->tints[static_cast<std::size_t>(zi * res + xi)] =
            race_stretches::groundTint(tintAt(x, z, h(xi, zi), slope, shade), x, z, h(xi, zi), slope);
      }
    l.data = data;
    return l;
  }();
  return land;
}

}  // namespace kart::race_assets
