#include "scenes/race_stretches.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/render/image.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/primitives.h"
#include "scenes/race_scenery.h"
#include "scenes/race_track.h"
#include "scenes/scene_drawing.h"

namespace kart::race_stretches {

namespace {

using race_track::centreLine;
using race_track::layout;
using scene_drawing::addRenderer;
using scene_drawing::facing;
using scene_drawing::material;

constexpr float kPi = std::numbers::pi_v<float>;

// Where the stream crosses the forest and where the lake lies beside the home sweep; the lake is
// on the right, the outside of that long left-hander, where nothing of the course comes near.
constexpr float kStream = 0.40f;
constexpr float kLakeFrom = 0.77f, kLakeTo = 0.93f;
constexpr float kQuay = 17;       // units right of the centre line: the lake's edge
constexpr float kLakeLevel = 0.35f;

Color mixed(Color a, Color b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

float smooth(float edge0, float edge1, float v) {
  const float t = std::clamp((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

float barrierOuter() { return layout().roadWidth * 0.5f + layout().barrierThickness; }

// Distance in the ground plane to the centre line and the fraction of the lap at its nearest
// sample (every fourth: a few units' error is nothing at the scale of a stretch).
struct Nearest {
  float distance = 1e30f;
  float fraction = 0;
};
Nearest nearest(float x, float z) {
  const auto& pts = centreLine().points();
  Nearest best;
  std::size_t at = 0;
  for (std::size_t i = 0; i < pts.size(); i += 4) {
    const float d = glm::length(Vec2(x - pts[i].x, z - pts[i].z));
    if (d < best.distance) best.distance = d, at = i;
  }
  // Refine among the neighbours, so that the distance is good to the sample spacing.
  const std::size_t n = pts.size(), start = at;
  for (std::size_t k = 0; k < 8; ++k) {
    const std::size_t i = (start + n - 4 + k) % n;
    const float d = glm::length(Vec2(x - pts[i].x, z - pts[i].z));
    if (d < best.distance) best.distance = d, at = i;
  }
  best.fraction = static_cast<float>(at) / static_cast<float>(pts.size());
  return best;
}

// Triangles face along `up` (the renderer's winding: cross(b - a, c - a) along the normal).
void triangle(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, Vec3 up) {
  const bool along = glm::dot(glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]), up) >= 0;
  if (along) m.indices.insert(m.indices.end(), {a, b, c});
  else m.indices.insert(m.indices.end(), {a, c, b});
}

std::uint32_t vertex(Mesh& m, Vec3 p, Vec3 n, Vec2 uv, Color c) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  m.colors.push_back(c);
  return static_cast<std::uint32_t>(m.positions.size() - 1);
}

// A flat band along the centre line from arc length s0 to s1, between `lat0` and `lat1` units
// right of it, lying `lift` above the road (or above the ground, when `onGround`); uvs run `uAlong`
// along it per unit and 0..`vAcross` across.
struct Band {
  float s0 = 0, s1 = 0, lat0 = 0, lat1 = 0;
  float lift = 0.015f;
  bool onGround = false;
  float uAlong = 0.25f, vAcross = 1;
  float step = 2;
  Color color{1, 1, 1, 1};
};
void band(Mesh& m, const Band& b) {
  const auto& line = centreLine();
  const Vec3 up(0, 1, 0);
  std::uint32_t prevA = 0, prevB = 0;
  const int steps = std::max(1, static_cast<int>(std::ceil((b.s1 - b.s0) / b.step)));
  for (int i = 0; i <= steps; ++i) {
    const float s = b.s0 + (b.s1 - b.s0) * static_cast<float>(i) / static_cast<float>(steps);
    const race_track::Pose pose = line.at(s);
    Vec3 pa = pose.position + pose.right * b.lat0, pb = pose.position + pose.right * b.lat1;
    if (b.onGround) {
      pa.y = race_assets::groundHeight(pa.x, pa.z);
      pb.y = race_assets::groundHeight(pb.x, pb.z);
    }
    pa.y += b.lift, pb.y += b.lift;
    const std::uint32_t a = vertex(m, pa, up, {s * b.uAlong, 0}, b.color);
    const std::uint32_t c = vertex(m, pb, up, {s * b.uAlong, b.vAcross}, b.color);
    if (i > 0) {
      triangle(m, prevA, a, c, up);
      triangle(m, prevA, c, prevB, up);
    }
    prevA = a, prevB = c;
  }
}

MeshPtr finished(Mesh&& m, const char* name) {
  auto out = std::make_shared<Mesh>(std::move(m));
  out->name = name;
  return out;
}

// How sharply the course turns at arc length s: degrees over 10 units, positive to the right.
float turnAt(float s) {
  const Vec3 before = centreLine().at(s - 5).forward, after = centreLine().at(s + 5).forward;
  return glm::degrees(std::asin(std::clamp(before.x * after.z - before.z * after.x, -1.0f, 1.0f)));
}

Mat4 place(Vec3 at, float yawDegrees, Vec3 scale) {
  return glm::translate(Mat4(1.0f), at) * glm::rotate(Mat4(1.0f), glm::radians(yawDegrees), Vec3(0, 1, 0)) *
         glm::scale(Mat4(1.0f), scale);
}

float yawOf(Vec3 forward) { return glm::degrees(std::atan2(forward.x, forward.z)); }

// A point `lateral` right of the centre line at fraction f, on the ground.
Vec3 grounded(float fraction, float lateral, float sink = 0) {
  Vec3 p = centreLine().at(race_track::Placement{fraction, lateral}).position;
  p.y = race_assets::groundHeight(p.x, p.z) - sink;
  return p;
}

// --- The road: paint, kerbs, patches and tyre marks; and the shoulders beyond the barriers. ---

void buildRoadPaint(SceneBuild& build) {
  const auto& line = centreLine();
  const float half = layout().roadWidth * 0.5f, len = line.length();
  Mesh paint;
  // Edge lines the whole lap, just inside the barriers.
  for (float side : {-1.0f, 1.0f})
    band(paint, {.s0 = 0, .s1 = len, .lat0 = side * (half - 0.75f), .lat1 = side * (half - 0.45f), .lift = 0.014f,
                 .color = {0.92f, 0.92f, 0.88f, 1}});
  // A dashed yellow centre line, clear of the start line and its grid.
  for (float s = 14; s + 4 < len - 12; s += 10)
    band(paint, {.s0 = s, .s1 = s + 4, .lat0 = -0.14f, .lat1 = 0.14f, .lift = 0.014f, .color = {0.95f, 0.78f, 0.15f, 1}});
  // Kerbs on both sides of every bend: red and white blocks a metre and a half long.
  constexpr float kBlock = 1.5f;
  int block = 0;
  for (float s = 20; s < len - 20; s += kBlock, ++block) {
    if (std::abs(turnAt(s)) < 3.5f) continue;
    const Color c = block % 2 ? Color{0.85f, 0.1f, 0.08f, 1} : Color{0.95f, 0.95f, 0.95f, 1};
    for (float side : {-1.0f, 1.0f})
      band(paint, {.s0 = s, .s1 = s + kBlock, .lat0 = side * (half - 0.05f), .lat1 = side * (half - 1.3f), .lift = 0.016f,
                   .step = kBlock, .color = c});
  }
  SceneObject& o = build.root("RoadPaint");
  addRenderer(o, finished(std::move(paint), "road_paint"), material("road_paint", "", {1, 1, 1, 1}));

  // Patches of newer, darker asphalt and the black streaks that braking karts leave at the bends.
  Mesh patches;
  int seed = 0;
  for (float s = 30; s < len - 30; s += 23, ++seed) {
    if (hashNoise(seed, 1, 301) < 0.45f) continue;
    const float lat = (hashNoise(seed, 2, 302) - 0.5f) * (layout().roadWidth - 6);
    const float w = 1.5f + 3 * hashNoise(seed, 3, 303), l = 3 + 7 * hashNoise(seed, 4, 304);
    const float shade = 0.62f + 0.15f * hashNoise(seed, 5, 305);
    band(patches, {.s0 = s, .s1 = s + l, .lat0 = lat - w * 0.5f, .lat1 = lat + w * 0.5f, .lift = 0.008f, .uAlong = 0.0625f,
                   .vAcross = w / 16, .color = {shade, shade, shade * 1.02f, 1}});
  }
  for (float s = 20; s < len - 20; s += 8, ++seed) {
    const float turn = turnAt(s);
    if (std::abs(turn) < 3.0f || hashNoise(seed, 6, 306) < 0.3f) continue;
    // Toward the apex: inside of the bend.
    const float lat = (turn > 0 ? 1.0f : -1.0f) * (1.5f + 3 * hashNoise(seed, 7, 307));
    for (float wheel : {-0.65f, 0.65f})
      band(patches, {.s0 = s, .s1 = s + 4, .lat0 = lat + wheel - 0.07f, .lat1 = lat + wheel + 0.07f, .lift = 0.01f,
                     .uAlong = 0.0625f, .vAcross = 0.01f, .color = {0.5f, 0.5f, 0.52f, 1}});
  }
  addRenderer(build.root("RoadPatches"), finished(std::move(patches), "road_patches"), material("road_patches", "asphalt", {1, 1, 1, 1}));

  // Beyond the barriers: gravel by the paddock and on the hill's run-offs, a dirt track through
  // the forest, sand along the lake; wider on the outside of the bends, where a kart would run.
  Mesh shoulders;
  const Color looks[kStretches] = {{0.8f, 0.78f, 0.72f, 1}, {0.62f, 0.46f, 0.32f, 1}, {0.86f, 0.8f, 0.66f, 1}, {0.98f, 0.9f, 0.7f, 1}};
  const float outer = barrierOuter();
  for (float s = 0; s < len; s += 6) {
    const Color c = looks[static_cast<int>(at(s / len))];
    const float turn = turnAt(s + 3);
    for (float side : {-1.0f, 1.0f}) {
      const bool outside = turn * side < 0 && std::abs(turn) > 3.0f;
      const float width = (outside ? 6.5f : 2.6f) + hashNoise(static_cast<int>(s), side > 0, 308);
      band(shoulders, {.s0 = s, .s1 = s + 6, .lat0 = side * (outer - 0.2f), .lat1 = side * (outer + width), .lift = 0.06f,
                       .onGround = true, .uAlong = 0.1f, .vAcross = width / 10, .step = 3, .color = c});
    }
  }
  addRenderer(build.root("Shoulders"), finished(std::move(shoulders), "shoulders"), material("shoulders", "sand", {1, 1, 1, 1}));
}

// --- The paddock: a village of houses, a crowd along the fence of the start straight. ---

MeshPtr house(int variant) {
  const MeshPtr box = primitives::box();
  const Color walls[] = {{0.95f, 0.9f, 0.8f, 1}, {0.85f, 0.75f, 0.6f, 1}, {0.9f, 0.92f, 0.95f, 1}};
  const Color roofs[] = {{0.7f, 0.22f, 0.14f, 1}, {0.35f, 0.3f, 0.32f, 1}, {0.55f, 0.3f, 0.18f, 1}};
  const Color wall = walls[variant % 3], roof = roofs[variant % 3], glass{0.25f, 0.35f, 0.5f, 1}, door{0.4f, 0.25f, 0.15f, 1};
  const float w = 6 + 2.0f * static_cast<float>(variant % 2), d = 5, h = 3 + 0.8f * static_cast<float>(variant % 3);
  MeshBuilder b;
  b.add(box, {0, h * 0.5f, 0}, identityRotation(), {w, h, d}, {}, wall);
  // A pitched roof: two slabs leaning on the ridge, a little overhang all round.
  const float pitch = 35, slab = (d * 0.5f + 0.4f) / std::cos(glm::radians(pitch));
  for (float side : {-1.0f, 1.0f})
    b.add(box, {0, h + std::tan(glm::radians(pitch)) * d * 0.25f, side * d * 0.25f}, eulerDegrees(side * pitch, 0, 0),
          {w + 0.6f, 0.2f, slab}, {}, roof);
  // The gable ends, filled under the roof.
  b.add(box, {0, h + 0.6f, 0}, eulerDegrees(45, 0, 0), {w - 0.05f, d * 0.5f, d * 0.5f}, {}, wall);
  for (float side : {-1.0f, 1.0f}) {
    for (float x : {-w * 0.3f, w * 0.3f}) b.add(box, {x, h * 0.55f, side * (d * 0.5f + 0.02f)}, identityRotation(), {1.1f, 1.0f, 0.05f}, {}, glass);
  }
  b.add(box, {0, 1.0f, d * 0.5f + 0.03f}, identityRotation(), {1.0f, 2.0f, 0.05f}, {}, door);
  b.add(box, {w * 0.3f, h + 1.6f, -d * 0.15f}, identityRotation(), {0.6f, 1.4f, 0.6f}, {}, {0.6f, 0.3f, 0.22f, 1});  // chimney
  return b.build("house");
}

void buildPaddock(SceneBuild& build) {
  const float outer = barrierOuter();
  // The village: on the outside of the start straight and the first bend, its doors to the road.
  for (int variant = 0; variant < 3; ++variant) {
    SceneObject& o = build.root("Village");
    auto& set = o.addComponent<MeshInstances>();
    set.mesh = house(variant);
    set.material = material("house", "concrete", {1.15f, 1.15f, 1.15f, 1});
    set.shadowSize = 7;
    for (int i = variant; i < 21; i += 3) {
      const float f = 0.045f + 0.008f * static_cast<float>(i) + 0.004f * hashNoise(i, 1, 311);
      const float lat = (i % 2 ? 30.0f : 44.0f) + 6 * hashNoise(i, 2, 312);
      const Vec3 at = grounded(f, lat, 0.1f);
      if (nearest(at.x, at.z).distance < 24) continue;
      const Vec3 toRoad = centreLine().at(race_track::Placement{f, 0}).position - at;
      set.places.push_back(place(at, yawOf(toRoad) + 20 * (hashNoise(i, 3, 313) - 0.5f), Vec3(1.0f)));
    }
  }

  // A fence along the right of the start straight, spectators behind it in every colour.
  const MeshPtr box = primitives::box();
  MeshBuilder crowd;
  const auto& line = centreLine();
  const float len = line.length();
  const float from = 0.985f * len, to = 0.09f * len;
  int id = 0;
  for (float s = from; s < len + to; s += 2, ++id) {
    const race_track::Pose pose = line.at(s);
    const Quat turn = facing(pose.forward);
    const Vec3 post = pose.position + pose.right * (outer + 2.5f) + Vec3(0, -0.3f, 0);
    crowd.add(box, post + Vec3(0, 0.6f, 0), turn, {0.12f, 1.2f, 0.12f}, {}, {0.5f, 0.35f, 0.2f, 1});
    for (float y : {0.55f, 1.05f}) crowd.add(box, post + Vec3(0, y, 0) + pose.forward, turn, {0.06f, 0.1f, 2.0f}, {}, {0.92f, 0.92f, 0.9f, 1});
    for (int row = 0; row < 2; ++row) {
      if (hashNoise(id, row, 314) < 0.3f) continue;
      const Vec3 at = post + pose.right * (1.0f + 1.1f * static_cast<float>(row)) + pose.forward * hashNoise(id, row + 4, 315);
      const Color shirt{0.25f + 0.75f * hashNoise(id, row + 10, 316), 0.25f + 0.75f * hashNoise(id, row + 20, 317),
                        0.25f + 0.75f * hashNoise(id, row + 30, 318), 1};
      const float tall = 0.9f + 0.25f * hashNoise(id, row + 40, 319) + 0.25f * static_cast<float>(row);
      crowd.add(box, at + Vec3(0, tall * 0.45f, 0), turn, {0.5f, tall * 0.9f, 0.35f}, {}, {0.2f, 0.22f, 0.35f, 1});
      crowd.add(box, at + Vec3(0, tall + 0.3f, 0), turn, {0.55f, 0.65f, 0.38f}, {}, shirt);
      crowd.add(box, at + Vec3(0, tall + 0.8f, 0), turn, Vec3(0.32f), {}, {0.95f, 0.78f, 0.62f, 1});
      // Every few, an arm up waving.
      if (hashNoise(id, row + 50, 320) > 0.7f)
        crowd.add(box, at + Vec3(0, tall + 0.95f, 0) + pose.forward * 0.3f, turn * eulerDegrees(0, 0, 0), {0.14f, 0.7f, 0.14f}, {}, shirt);
    }
  }
  addRenderer(build.root("Crowd"), crowd.build("crowd"), material("crowd", "", {1, 1, 1, 1}));
}

// --- Round hay bales at the bends of the paddock and the forest, instead of tyre stacks. ---

void buildHayBales(SceneBuild& build) {
  MeshBuilder b;
  b.add(primitives::cylinder(0.75f, 1.2f, 12), {0, 0.75f, 0}, eulerDegrees(0, 0, 90), Vec3(1.0f), {}, {0.92f, 0.78f, 0.4f, 1});
  SceneObject& o = build.root("HayBales");
  auto& set = o.addComponent<MeshInstances>();
  set.mesh = b.build("hay_bale");
  set.material = material("hay", "sand", {1.1f, 1.05f, 0.9f, 1});
  set.shadowSize = 1.8f;
  const auto& line = centreLine();
  const float offset = barrierOuter() + 1.3f;
  int i = 0;
  for (float s = 0; s < line.length(); s += 6, ++i) {
    const Stretch stretch = at(s / line.length());
    if (stretch != Stretch::Paddock && stretch != Stretch::Forest) continue;
    const float turn = turnAt(s);
    if (std::abs(turn) < 4.0f) continue;
    const race_track::Pose pose = line.at(s);
    const float side = turn > 0 ? 1.0f : -1.0f;
    for (int k = 0; k < 2; ++k) {
      Vec3 p = pose.position + pose.right * (side * (offset + 1.6f * static_cast<float>(k))) + pose.forward * (1.5f * static_cast<float>(k));
      p.y = race_assets::groundHeight(p.x, p.z);
      set.places.push_back(place(p, yawOf(pose.forward) + 90 + 10 * hashNoise(i, k, 321), Vec3(1.0f)));
    }
  }
}

// --- The forest: pines close to the road, a stream under a wooden bridge. ---

void buildForest(SceneBuild& build) {
  SceneObject& o = build.root("Forest");
  auto& set = o.addComponent<MeshInstances>();
  set.mesh = race_assets::plant(race_track::Plant::Pine);
  set.material = material("plant", "leaves");
  set.shadowSize = 4.6f;
  const float len = centreLine().length();
  int seed = 5000;
  for (float s = 0.25f * len; s < 0.5f * len; s += 3.5f, ++seed) {
    for (float side : {-1.0f, 1.0f}) {
      const float lat = side * (13.5f + 26 * hashNoise(seed, side > 0, 331) * hashNoise(seed, 7, 332));
      const float f = s / len;
      if (std::abs(f - kStream) < 0.012f) continue;  // the stream's banks stay open
      Vec3 at = grounded(f, lat, 0.1f);
      if (nearest(at.x, at.z).distance < 13) continue;
      at += Vec3(hashNoise(seed, 3, 333) - 0.5f, 0, hashNoise(seed, 4, 334) - 0.5f) * 2.0f;
      at.y = race_assets::groundHeight(at.x, at.z) - 0.1f;
      set.places.push_back(place(at, 360 * hashNoise(seed, 5, 335), Vec3(0.85f + 0.6f * hashNoise(seed, 6, 336))));
    }
  }

  // The stream: across the course, winding a little, from the hills on one side into them on the
  // other; lower than the road, which passes over it on the bridge.
  const race_track::Pose cross = centreLine().at(kStream * len);
  Mesh water;
  const Vec3 up(0, 1, 0);
  std::uint32_t prevA = 0, prevB = 0;
  for (int i = 0; i <= 60; ++i) {
    const float t = -60 + 2.0f * static_cast<float>(i);
    const float wiggle = 4 * std::sin(t * 0.09f) + 2 * std::sin(t * 0.23f + 1);
    const Vec3 c = cross.position + cross.right * t + cross.forward * wiggle;
    const float w = 2.6f + 0.6f * std::sin(t * 0.3f);
    Vec3 a = c - cross.forward * w, b = c + cross.forward * w;
    a.y = b.y = -0.14f;
    const std::uint32_t ia = vertex(water, a, up, {t / 8, 0}, {1, 1, 1, 1}), ib = vertex(water, b, up, {t / 8, 0.6f}, {1, 1, 1, 1});
    if (i > 0) triangle(water, prevA, ia, ib, up), triangle(water, prevA, ib, prevB, up);
    prevA = ia, prevB = ib;
  }
  Material stream = material("stream", "water", {0.9f, 1, 1.05f, 1});
  stream.setColor("_EmissionColor", {0.05f, 0.1f, 0.14f, 1});
  addRenderer(build.root("Stream"), finished(std::move(water), "stream"), stream);

  // The bridge: planks across the road, beams under it, and a wooden rail on both barriers.
  const MeshPtr box = primitives::box();
  MeshBuilder deck, frame;
  const float half = layout().roadWidth * 0.5f, outer = barrierOuter();
  for (float d = -6; d <= 6; d += 0.5f) {
    const race_track::Pose pose = centreLine().at(kStream * len + d);
    const Quat turn = facing(pose.forward);
    deck.add(box, pose.position + Vec3(0, 0.012f, 0), turn, {2 * half - 0.2f, 0.01f, 0.44f},
             {Vec2(0.0f), Vec2(4, 0.2f)}, Color{0.9f + 0.15f * hashNoise(static_cast<int>(d * 2), 0, 341), 0.9f, 0.85f, 1});
  }
  for (float d = -6; d <= 6; d += 2) {
    const race_track::Pose pose = centreLine().at(kStream * len + d);
    const Quat turn = facing(pose.forward);
    for (float side : {-1.0f, 1.0f}) {
      const Vec3 post = pose.position + pose.right * (side * (outer - 0.5f));
      frame.add(box, post + Vec3(0, 1.55f, 0), turn, {0.18f, 0.7f, 0.18f});
      frame.add(box, post + Vec3(0, -0.2f, 0), turn, {0.5f, 0.6f, 0.5f});  // the pier in the water
    }
  }
  for (float side : {-1.0f, 1.0f}) {
    const race_track::Pose pose = centreLine().at(kStream * len);
    frame.add(box, pose.position + pose.right * (side * (outer - 0.5f)) + Vec3(0, 1.85f, 0), facing(pose.forward), {0.16f, 0.14f, 12.4f});
    frame.add(box, pose.position + pose.right * (side * (outer + 0.3f)) + Vec3(0, -0.2f, 0), facing(pose.forward), {0.4f, 0.5f, 12.6f});
  }
  SceneObject& bridge = build.root("Bridge");
  addRenderer(bridge, deck.build("bridge_deck"), material("bridge_deck", "wood", {1, 1, 1, 1}));
  addRenderer(bridge.createChild("Frame"), frame.build("bridge_frame"), material("bridge_frame", "wood", {0.75f, 0.7f, 0.65f, 1}));
}

// --- The hill: rock outcrops and faces, standing stones on the bare slope. ---

MeshPtr rock(int variant) {
  auto m = std::make_shared<Mesh>(*primitives::sphere(1.0f, 9, 6));
  // Knobbly and flat-bottomed: each vertex pushed out or in, the lower half squashed.
  for (std::size_t i = 0; i < m->positions.size(); ++i) {
    Vec3& p = m->positions[i];
    const float bump = 0.75f + 0.5f * hashNoise(static_cast<int>(std::lround(p.x * 40 + p.z * 7)), static_cast<int>(std::lround(p.y * 40)), 351 + variant);
    p *= bump;
    if (p.y < 0) p.y *= 0.3f;
  }
  m->name = "rock";
  return m;
}

void buildHill(SceneBuild& build) {
  const float len = centreLine().length();
  for (int variant = 0; variant < 2; ++variant) {
    SceneObject& o = build.root("Rocks");
    auto& set = o.addComponent<MeshInstances>();
    set.mesh = rock(variant);
    set.material = material("rock", "rock", {0.78f, 0.72f, 0.64f, 1});
    int seed = 7000 + variant * 100;
    for (float s = 0.5f * len; s < 0.75f * len; s += 9, ++seed) {
      const float side = hashNoise(seed, 1, 352) < 0.5f ? -1.0f : 1.0f;
      // Boulders near the run-offs, rock faces further up the slope.
      const bool face = hashNoise(seed, 2, 353) < 0.45f;
      const float lat = side * (face ? 30 + 40 * hashNoise(seed, 3, 354) : 15 + 10 * hashNoise(seed, 4, 355));
      Vec3 at = grounded(s / len, lat, 0.2f);
      const float size = face ? 5 + 5 * hashNoise(seed, 5, 356) : 1.2f + 1.5f * hashNoise(seed, 6, 357);
      if (nearest(at.x, at.z).distance < size + 11) continue;
      const Vec3 scale = face ? Vec3(size * 1.6f, size * 1.1f, size) : Vec3(size, size * 0.7f, size * 0.9f);
      set.places.push_back(place(at, 360 * hashNoise(seed, 7, 358), scale));
    }
  }
}

// --- The lakeside: the lake behind a stone quay, a jetty, reeds; tyre walls at the bends. ---

void buildLake(SceneBuild& build) {
  const float len = centreLine().length();
  Mesh water;
  band(water, {.s0 = kLakeFrom * len, .s1 = kLakeTo * len, .lat0 = kQuay, .lat1 = kQuay + 110, .lift = kLakeLevel,
               .uAlong = 0.05f, .vAcross = 5, .step = 6});
  Material lake = material("lake", "water", {0.85f, 0.95f, 1.05f, 1});
  lake.setColor("_EmissionColor", {0.06f, 0.12f, 0.18f, 1});
  addRenderer(build.root("Lake"), finished(std::move(water), "lake"), lake);

  const MeshPtr box = primitives::box();
  MeshBuilder quay;
  for (float s = kLakeFrom * len; s < kLakeTo * len; s += 2) {
    const race_track::Pose pose = centreLine().at(s + 1);
    quay.add(box, pose.position + pose.right * (kQuay - 0.4f) + Vec3(0, (kLakeLevel - 0.4f) * 0.5f + 0.1f, 0), facing(pose.forward),
             {1.0f, kLakeLevel + 0.6f, 2.1f}, {Vec2(0.0f), Vec2(0.5f, 0.3f)});
  }
  // Bollards along the quay, a jetty out into the water with its posts.
  for (float s = kLakeFrom * len + 8; s < kLakeTo * len; s += 14) {
    const race_track::Pose pose = centreLine().at(s);
    quay.add(primitives::cylinder(0.25f, 0.8f, 8), pose.position + pose.right * (kQuay - 0.5f) + Vec3(0, kLakeLevel + 0.6f, 0));
  }
  addRenderer(build.root("Quay"), quay.build("quay"), material("quay", "concrete", {0.95f, 0.93f, 0.9f, 1}));

  MeshBuilder jetty;
  const race_track::Pose at = centreLine().at(0.85f * len);
  const Quat out = facing(at.right);
  for (float d = 0; d < 18; d += 0.6f)
    jetty.add(box, at.position + at.right * (kQuay + d) + Vec3(0, kLakeLevel + 0.35f, 0), out, {2.4f, 0.1f, 0.5f},
              {Vec2(0.0f), Vec2(1, 0.2f)}, Color{0.9f + 0.2f * hashNoise(static_cast<int>(d * 5), 1, 361), 0.9f, 0.85f, 1});
  for (float d = 1; d < 18; d += 3)
    for (float side : {-1.0f, 1.0f})
      jetty.add(box, at.position + at.right * (kQuay + d) + at.forward * (side * 1.1f) + Vec3(0, kLakeLevel - 0.1f, 0), out,
                {0.2f, 1.2f, 0.2f}, {}, Color{0.6f, 0.55f, 0.5f, 1});
  addRenderer(build.root("Jetty"), jetty.build("jetty"), material("jetty", "wood", {1, 1, 1, 1}));

  // Reeds in clumps where the water meets the ground.
  MeshBuilder reed;
  for (int k = 0; k < 7; ++k) {
    const float a = 2 * kPi * static_cast<float>(k) / 7;
    reed.add(primitives::box(), {0.35f * std::cos(a), 0.8f, 0.35f * std::sin(a)}, eulerDegrees(8 * std::cos(a), 0, 8 * std::sin(a)),
             {0.08f, 1.6f + 0.3f * static_cast<float>(k % 3), 0.08f}, {}, {0.45f, 0.6f, 0.25f, 1});
  }
  reed.add(primitives::box(), {0, 1.9f, 0}, identityRotation(), {0.12f, 0.35f, 0.12f}, {}, {0.45f, 0.3f, 0.15f, 1});
  SceneObject& reeds = build.root("Reeds");
  auto& set = reeds.addComponent<MeshInstances>();
  set.mesh = reed.build("reeds");
  set.material = material("reeds", "", {1, 1, 1, 1});
  int seed = 9000;
  for (float s = kLakeFrom * len; s < kLakeTo * len; s += 4, ++seed) {
    for (float lat = kQuay + 3; lat < kQuay + 100; lat += 3.5f) {
      Vec3 p = centreLine().at(race_track::Placement{s / len, lat}).position;
      const float ground = race_assets::groundHeight(p.x, p.z);
      // The shore: ground just under the water or just out of it.
      if (ground < kLakeLevel - 0.5f || ground > kLakeLevel + 0.3f || hashNoise(seed, static_cast<int>(lat), 362) < 0.55f) continue;
      p.y = std::max(ground, kLakeLevel - 0.3f);
      set.places.push_back(place(p, 360 * hashNoise(seed, 2, 363), Vec3(0.8f + 0.5f * hashNoise(seed, 3, 364))));
      break;
    }
  }

  // Tyre walls: rows of black and white tyres three high on the outside of the lakeside's bends.
  MeshBuilder wall;
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 3; ++j)
      wall.add(primitives::cylinder(0.42f, 0.3f, 8), {0.85f * static_cast<float>(j) - 0.85f, 0.16f + 0.31f * static_cast<float>(k), 0},
               identityRotation(), Vec3(1.0f), {}, (j + k) % 2 ? Color{0.9f, 0.9f, 0.9f, 1} : Color{0.08f, 0.08f, 0.09f, 1});
  SceneObject& walls = build.root("TyreWalls");
  auto& tyres = walls.addComponent<MeshInstances>();
  tyres.mesh = wall.build("tyre_wall");
  tyres.material = material("tyres", "white");
  const float offset = barrierOuter() + 0.6f;
  for (float s = 0.75f * len; s < len - 10; s += 2.55f) {
    const float turn = turnAt(s);
    if (std::abs(turn) < 2.5f) continue;
    const race_track::Pose pose = centreLine().at(s);
    const float side = turn > 0 ? -1.0f : 1.0f;  // the outside of the bend
    Vec3 p = pose.position + pose.right * (side * offset);
    p.y = race_assets::groundHeight(p.x, p.z);
    tyres.places.push_back(place(p, yawOf(pose.right), Vec3(1.0f)));
  }
}

}  // namespace

Stretch at(float fraction) {
  fraction -= std::floor(fraction);
  return static_cast<Stretch>(std::clamp(static_cast<int>(fraction * kStretches), 0, kStretches - 1));
}

bool hasTyreStacks(float fraction) {
  const Stretch s = at(fraction);
  return s == Stretch::Hill || s == Stretch::Lake;
}

Material barrierLook(std::size_t k, std::size_t count) {
  // Red and white by the paddock, timber through the forest, grey concrete with a yellow band on
  // the hill, blue and white along the lake.
  switch (at((static_cast<float>(k) + 0.5f) / static_cast<float>(count))) {
    case Stretch::Paddock: return material("barrier", "curb", {1, 1, 1, 1});
    case Stretch::Forest: return material("barrier_forest", "planks", {1, 1, 1, 1});
    case Stretch::Hill: return material("barrier_hill", "wall_band", {1, 1, 1, 1});
    case Stretch::Lake: return material("barrier_lake", "curb_blue", {1, 1, 1, 1});
  }
  return material("barrier", "curb", {1, 1, 1, 1});
}

Color groundTint(Color meadow, float x, float z, float height, float slope) {
  const Nearest near = nearest(x, z);
  const float distance = near.distance, fraction = near.fraction;
  // Each stretch's colours fade into the next over a few hundredths of a lap.
  float weights[kStretches] = {};
  float total = 0;
  for (int k = 0; k < kStretches; ++k) {
    float d = std::abs(fraction - (static_cast<float>(k) + 0.5f) / kStretches);
    d = std::min(d, 1 - d);
    weights[k] = 1 - smooth(0.1f, 0.16f, d);
    total += weights[k];
  }
  const float n = fractalNoise(x / 30, z / 30, 0, 3, 371);
  const Color mown{0.3f, 0.6f, 0.2f, 1}, moss{0.16f, 0.36f, 0.12f, 1}, needles{0.34f, 0.3f, 0.18f, 1};
  const Color dry{0.6f, 0.6f, 0.3f, 1}, scree{0.56f, 0.52f, 0.46f, 1}, sand{0.8f, 0.72f, 0.5f, 1}, reedy{0.36f, 0.52f, 0.24f, 1};
  Color looks[kStretches];
  // The paddock: mown in stripes, as round a showground.
  const Vec2 p(x, z);
  looks[0] = mixed(meadow, mown, 0.5f + 0.25f * std::sin((p.x + p.y) * 0.09f));
  // The forest: moss and needle litter.
  looks[1] = mixed(mixed(meadow, moss, 0.7f), needles, smooth(0.45f, 0.75f, n) * 0.7f);
  // The hill: dry grass, scree on the slopes, bare rock wherever it is steep.
  looks[2] = mixed(mixed(meadow, dry, 0.45f + 0.4f * n), scree, smooth(0.2f, 0.5f, slope) + smooth(8, 20, height) * 0.5f);
  // The lake: reedy meadows, a sandy shore near the water's height.
  const bool lakeside = fraction > kLakeFrom - 0.02f && fraction < kLakeTo + 0.02f && distance > kQuay - 4;
  looks[3] = mixed(meadow, reedy, 0.4f);
  if (lakeside) looks[3] = mixed(looks[3], sand, 1 - smooth(kLakeLevel + 0.4f, kLakeLevel + 2.5f, height));
  Color c{0, 0, 0, 1};
  for (int k = 0; k < kStretches; ++k) {
    const float w = weights[k] / std::max(total, 1e-4f);
    c.r += looks[k].r * w, c.g += looks[k].g * w, c.b += looks[k].b * w;
  }
  // The mountains keep their rock and snow whatever stretch they look down on.
  return mixed(c, meadow, smooth(120, 200, distance));
}

void buildStretches(SceneBuild& build) {
  buildRoadPaint(build);
  buildPaddock(build);
  buildHayBales(build);
  buildForest(build);
  buildHill(build);
  buildLake(build);
}

}  // namespace kart::race_stretches
