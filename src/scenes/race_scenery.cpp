#include "scenes/race_scenery.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "platform/render/image.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/primitives.h"
#include "platform/render/render_components.h"
#include "scenes/race_meshes.h"
#include "scenes/race_stretches.h"
#include "scenes/race_track.h"
#include "scenes/scene_drawing.h"

namespace kart::race_assets {

float groundHeight(float x, float z) {
  const Landscape& land = landscape();
  return land.corner.y + land.data->sampleHeight(x - land.corner.x, z - land.corner.z);
}

MeshPtr coin() {
  static const MeshPtr mesh = [] {
    const Color face{1, 0.9f, 0.35f, 1}, edge{0.95f, 0.66f, 0.08f, 1}, stamp{0.93f, 0.7f, 0.15f, 1};
    MeshBuilder b;
    // The raised face first: it hides most of the wider disc behind it. A rim round the face
    // and a stamped diamond on both sides make it a coin rather than a yellow disc.
    b.add(primitives::cylinder(0.42f, 0.16f, 16), Vec3(0.0f), identityRotation(), Vec3(1.0f), {}, face);
    for (float side : {-1.0f, 1.0f})
      b.add(primitives::box(), {0, 0.085f * side, 0}, eulerDegrees(0, 45, 0), {0.3f, 0.02f, 0.3f}, {}, stamp);
    b.add(primitives::torus(0.47f, 0.05f, 18, 4), Vec3(0.0f), identityRotation(), {1, 1.6f, 1}, {}, face);
    b.add(primitives::cylinder(0.6f, 0.12f, 18), Vec3(0.0f), identityRotation(), Vec3(1.0f), {}, edge);
    return b.build("coin");
  }();
  return mesh;
}

MeshPtr canister() {
  static const MeshPtr mesh = [] {
    const MeshPtr box = primitives::box();
    const Color red{0.9f, 0.08f, 0.06f, 1}, dark{0.55f, 0.04f, 0.03f, 1}, black{0.12f, 0.12f, 0.12f, 1};
    const Quat none = identityRotation();
    MeshBuilder b;
    b.add(box, {0, 0, 0}, none, {0.8f, 1.1f, 0.5f}, {}, red);
    // The pressed cross on both faces that makes a petrol can read as one from afar.
    for (float side : {-1.0f, 1.0f})
      for (float turn : {40.0f, -40.0f})
        b.add(box, {0, -0.05f, 0.26f * side}, eulerDegrees(0, 0, turn), {0.75f, 0.1f, 0.02f}, {}, dark);
    b.add(box, {-0.12f, 0.68f, 0}, none, {0.4f, 0.08f, 0.12f}, {}, dark);
    for (float x : {-0.3f, 0.06f}) b.add(box, {x, 0.61f, 0}, none, {0.08f, 0.14f, 0.12f}, {}, dark);
    b.add(primitives::cylinder(0.08f, 0.22f, 10), {0.28f, 0.62f, 0}, eulerDegrees(0, 0, -25), Vec3(1.0f), {}, black);
    // Half as big again as a real can, and lifted to stand on the road from its pick-up's
    // centre: the size of the kart's driver, so it reads from the far end of a straight.
    const MeshPtr can = b.build("can");
    MeshBuilder scaled;
    scaled.add(*can, glm::translate(Mat4(1.0f), Vec3(0, 0.3f, 0)) * glm::scale(Mat4(1.0f), Vec3(kCanisterScale)));
    return scaled.build("canister");
  }();
  return mesh;
}

MeshPtr pickUpRing(float radius) {
  MeshBuilder b;
  // Flattened, so that it lies on the road like paint with a little relief.
  b.add(primitives::torus(radius, 0.16f, 28, 6), Vec3(0.0f), identityRotation(), {1, 0.4f, 1});
  return b.build("pick_up_ring");
}

MeshPtr healingSign() {
  static const MeshPtr mesh = [] {
    const MeshPtr box = primitives::box();
    const Color green{0.2f, 0.9f, 0.3f, 1}, white{1, 1, 1, 1};
    MeshBuilder b;
    // Two signs crossed at right angles, so that the turning sign never shows its thin edge;
    // each a green cross on a white one a size larger, which reads on sky, grass and asphalt.
    for (const Quat turn : {identityRotation(), eulerDegrees(0, 90, 0)}) {
      b.add(box, Vec3(0.0f), turn, {2.2f, 0.6f, 0.3f}, {}, green);
      b.add(box, Vec3(0.0f), turn, {0.6f, 2.2f, 0.3f}, {}, green);
      b.add(box, Vec3(0.0f), turn, {2.8f, 1.2f, 0.2f}, {}, white);
      b.add(box, Vec3(0.0f), turn, {1.2f, 2.8f, 0.2f}, {}, white);
    }
    return b.build("healing_sign");
  }();
  return mesh;
}

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A cone along +y, base at y = 0, open at the bottom (it sits on a trunk or the ground).
MeshPtr cone(float radius, float height, int segments) {
  auto m = std::make_shared<Mesh>();
  m->name = "cone";
  const float slope = radius / height;
  for (int s = 0; s <= segments; ++s) {
    const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    const Vec3 out(std::cos(a), 0, std::sin(a));
    const Vec3 n = glm::normalize(out + Vec3(0, slope, 0));
    const float u = static_cast<float>(s) / static_cast<float>(segments);
    m->positions.insert(m->positions.end(), {out * radius, Vec3(0, height, 0)});
    m->normals.insert(m->normals.end(), {n, n});
    m->uvs.insert(m->uvs.end(), {Vec2(u, 0), Vec2(u, 1)});
  }
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
    const std::uint32_t b0 = 2 * s, t0 = b0 + 1, b1 = b0 + 2;
    // Clockwise from outside in the left-handed frame: cross(b - a, c - a) along the normal.
    const Vec3 e = glm::cross(m->positions[t0] - m->positions[b0], m->positions[b1] - m->positions[b0]);
    if (glm::dot(e, m->normals[b0]) >= 0) m->indices.insert(m->indices.end(), {b0, t0, b1});
    else m->indices.insert(m->indices.end(), {b0, b1, t0});
  }
  return m;
}

}  // namespace

MeshPtr plant(race_track::Plant plant) {
  using race_track::Plant;
  const MeshPtr trunk = primitives::cylinder(0.5f, 1.0f, 6), ball = primitives::sphere(1.0f, 7, 5);
  const Color bark{0.5f, 0.34f, 0.22f, 1};
  const Quat none = identityRotation();
  MeshBuilder b;
  switch (plant) {
    case Plant::Pine: {
      b.add(trunk, {0, 1.0f, 0}, none, {0.5f, 2.6f, 0.5f}, {}, bark);
      const Color needles{0.22f, 0.46f, 0.24f, 1};
      b.add(*cone(2.3f, 2.8f, 9), glm::translate(Mat4(1.0f), Vec3(0, 1.6f, 0)), {}, needles);
      b.add(*cone(1.8f, 2.5f, 9), glm::translate(Mat4(1.0f), Vec3(0, 3.0f, 0)), {}, needles);
      b.add(*cone(1.2f, 2.2f, 9), glm::translate(Mat4(1.0f), Vec3(0, 4.3f, 0)), {}, needles);
      break;
    }
    case Plant::Broadleaf: {
      b.add(trunk, {0, 1.4f, 0}, none, {0.6f, 3.4f, 0.6f}, {}, bark);
      b.add(ball, {0, 4.4f, 0}, none, {2.4f, 2.1f, 2.4f}, {}, {0.42f, 0.7f, 0.3f, 1});
      b.add(ball, {1.3f, 3.7f, 0.4f}, none, Vec3(1.5f), {}, {0.36f, 0.64f, 0.27f, 1});
      b.add(ball, {-1.1f, 3.9f, -0.6f}, none, Vec3(1.6f), {}, {0.46f, 0.74f, 0.32f, 1});
      break;
    }
    case Plant::Bush: {
      b.add(ball, {0, 0.6f, 0}, none, {1.3f, 0.9f, 1.3f}, {}, {0.34f, 0.58f, 0.26f, 1});
      b.add(ball, {0.9f, 0.45f, 0.3f}, none, {0.9f, 0.7f, 0.9f}, {}, {0.4f, 0.64f, 0.28f, 1});
      b.add(ball, {-0.8f, 0.4f, -0.2f}, none, {0.8f, 0.65f, 0.8f}, {}, {0.3f, 0.54f, 0.24f, 1});
      break;
    }
  }
  return b.build("plant");
}


MeshPtr tyreStack() {
  static const MeshPtr mesh = [] {
    MeshBuilder b;
    // Five high: the top two show over the barrier in front of them.
    for (int k = 0; k < 5; ++k)
      b.add(primitives::cylinder(0.45f, 0.28f, 8), {0, 0.15f + 0.3f * static_cast<float>(k), 0}, identityRotation(),
            Vec3(1.0f), {}, k % 2 ? Color{0.92f, 0.92f, 0.92f, 1} : Color{0.1f, 0.1f, 0.11f, 1});
    return b.build("tyre_stack");
  }();
  return mesh;
}

}  // namespace kart::race_assets

namespace kart::race_scene {

namespace {

using race_track::centreLine;
using race_track::layout;
using race_track::Plant;
using race_track::scenery;

constexpr float kPi = std::numbers::pi_v<float>;

using scene_drawing::addRenderer;
using scene_drawing::facing;
using scene_drawing::material;

// Distance in the ground plane from p to the nearest point of the centre line's samples.
float distanceToCourse(Vec3 p) {
  float best = 1e30f;
  for (const Vec3& q : centreLine().points()) best = std::min(best, glm::length(Vec2(p.x - q.x, p.z - q.z)));
  return best;
}

Mat4 place(Vec3 at, float yawDegrees, float scale) {
  return glm::translate(Mat4(1.0f), at) * glm::rotate(Mat4(1.0f), glm::radians(yawDegrees), Vec3(0, 1, 0)) *
         glm::scale(Mat4(1.0f), Vec3(scale));
}

void buildPlants(SceneBuild& build) {
  const race_track::Scenery& s = scenery();
  struct Kind {
    Plant plant;
    const char* name;
    float shadow;
  };
  const Kind kinds[] = {{Plant::Pine, "Trees_Pine", 4.6f}, {Plant::Broadleaf, "Trees_Broadleaf", 5.6f}, {Plant::Bush, "Trees_Bush", 3.0f}};
  for (const Kind& kind : kinds) {
    SceneObject& o = build.root(kind.name);
    auto& set = o.addComponent<MeshInstances>();
    set.mesh = race_assets::plant(kind.plant);
    set.material = material("plant", "leaves");
    set.shadowSize = kind.shadow;
    int seed = static_cast<int>(kind.plant) * 1000;
    for (const race_track::Grove& g : s.groves) {
      if (g.plant != kind.plant) continue;
      const Vec3 centre = centreLine().at(g.at).position;
      for (int i = 0; i < g.count; ++i, ++seed) {
        // Evenly spread over the disc (square root of the radius), the same every run.
        const float r = g.radius * std::sqrt(hashNoise(seed, 1, 71)), a = 2 * kPi * hashNoise(seed, 2, 72);
        Vec3 at = centre + Vec3(std::cos(a) * r, 0, std::sin(a) * r);
        if (distanceToCourse(at) < s.clearance) continue;
        at.y = race_assets::groundHeight(at.x, at.z) - 0.1f;
        set.places.push_back(place(at, 360 * hashNoise(seed, 3, 73), 0.8f + 0.5f * hashNoise(seed, 4, 74)));
      }
    }
  }
}

void buildTyreStacks(SceneBuild& build) {
  const auto& line = centreLine();
  const race_track::Scenery& s = scenery();
  SceneObject& o = build.root("TyreStacks");
  auto& set = o.addComponent<MeshInstances>();
  set.mesh = race_assets::tyreStack();
  set.material = material("tyres", "white");
  set.shadowSize = 1.6f;
  const float offset = layout().roadWidth * 0.5f + layout().barrierThickness + 1.2f;
  for (float at = 0; at < line.length(); at += s.tyreStackSpacing) {
    const Vec3 before = line.at(at - 5).forward, after = line.at(at + 5).forward;
    const float turn = glm::degrees(std::asin(std::clamp(before.x * after.z - before.z * after.x, -1.0f, 1.0f)));
    if (std::abs(turn) < s.tyreStackTurn || !race_stretches::hasTyreStacks(at / line.length())) continue;
    // On the outside of the bend, where a kart that runs wide would go.
    const race_track::Pose pose = line.at(at);
    const float side = turn > 0 ? 1.0f : -1.0f;
    Vec3 p = pose.position + pose.right * (side * offset);
    p.y = race_assets::groundHeight(p.x, p.z);
    set.places.push_back(place(p, 0, 1));
  }
}

void buildClouds(SceneBuild& build) {
  const race_track::Scenery& s = scenery();
  MeshBuilder b;
  const MeshPtr ball = primitives::sphere(1.0f, 8, 5);
  const Vec3 puffs[] = {{0, 0.2f, 0}, {1.1f, 0, 0.2f}, {-1.0f, 0, -0.2f}};
  for (const Vec3& p : puffs) b.add(ball, p * 7.0f, identityRotation(), {8, 4.5f, 7});
  // The middle of the course, so that the layer turns over the whole track.
  Vec3 lo(1e30f), hi(-1e30f);
  for (const Vec3& p : centreLine().points()) lo = glm::min(lo, p), hi = glm::max(hi, p);
  SceneObject& o = build.root("Clouds");
  o.transform().setPosition((lo + hi) * 0.5f);
  auto& set = o.addComponent<MeshInstances>();
  set.mesh = b.build("cloud");
  set.material = material("cloud", "white", {0.95f, 0.96f, 1, 1});
  set.material.setColor("_EmissionColor", {0.3f, 0.3f, 0.32f, 1});
  set.spin = s.cloudDrift;
  for (int i = 0; i < s.clouds; ++i) {
    const float a = 2 * kPi * (static_cast<float>(i) + 0.5f * hashNoise(i, 5, 81)) / static_cast<float>(s.clouds);
    const float r = 220 + 220 * hashNoise(i, 6, 82);
    const Vec3 at(std::cos(a) * r, s.cloudHeight + 20 * hashNoise(i, 7, 83), std::sin(a) * r);
    set.places.push_back(place(at, 360 * hashNoise(i, 8, 84), 0.8f + 0.7f * hashNoise(i, 9, 85)));
  }
}

void buildGrandstand(SceneBuild& build) {
  const race_track::Scenery& s = scenery();
  const race_track::Pose pose = centreLine().at(s.grandstand);
  const Vec3 road = centreLine().at(race_track::Placement{s.grandstand.fraction, 0}).position;
  const MeshPtr box = primitives::box();
  const Quat none = identityRotation();
  constexpr float kLength = 34;
  const Color concrete{0.85f, 0.85f, 0.85f, 1};
  const Color seats[] = {{0.85f, 0.15f, 0.1f, 1}, {0.15f, 0.3f, 0.8f, 1}, {0.95f, 0.8f, 0.15f, 1}, {0.9f, 0.9f, 0.9f, 1}};
  MeshBuilder b;
  // Local +z faces the road; tiers rise away from it.
  for (int t = 0; t < 5; ++t) {
    const float y = 0.5f + 0.7f * static_cast<float>(t), z = -1.5f * static_cast<float>(t);
    b.add(box, {0, y * 0.5f, z}, none, {kLength, y, 1.5f}, {}, concrete);
    b.add(box, {0, y + 0.15f, z + 0.35f}, none, {kLength - 0.4f, 0.3f, 0.5f}, {}, seats[t % 4]);
    // The crowd: a few dozen spectators of every colour on each row.
    for (int p = 0; p < 18; ++p) {
      const int id = t * 100 + p;
      if (hashNoise(id, 1, 91) < 0.25f) continue;
      const float x = -kLength * 0.5f + 0.8f + (kLength - 1.6f) * (static_cast<float>(p) + 0.5f) / 18.0f;
      const Color shirt{0.3f + 0.7f * hashNoise(id, 2, 92), 0.3f + 0.7f * hashNoise(id, 3, 93), 0.3f + 0.7f * hashNoise(id, 4, 94), 1};
      b.add(box, {x, y + 0.55f, z - 0.2f}, none, {0.45f, 0.6f, 0.35f}, {}, shirt);
      b.add(box, {x, y + 1.0f, z - 0.2f}, none, Vec3(0.28f), {}, {0.95f, 0.78f, 0.62f, 1});
    }
  }
  b.add(box, {0, 3.0f, -7.6f}, none, {kLength, 6.0f, 0.4f}, {}, concrete);
  for (float x : {-kLength * 0.5f + 0.3f, 0.0f, kLength * 0.5f - 0.3f})
    b.add(box, {x, 3.6f, 0.4f}, none, {0.35f, 7.2f, 0.35f}, {}, {0.6f, 0.6f, 0.65f, 1});
  b.add(box, {0, 7.3f, -3.6f}, eulerDegrees(-6, 0, 0), {kLength + 1, 0.3f, 9.2f}, {}, {0.75f, 0.2f, 0.15f, 1});
  SceneObject& o = build.root("Grandstand");
  Vec3 at = pose.position;
  at.y = race_assets::groundHeight(at.x, at.z) - 0.05f;
  o.transform().setPosition(at);
  Vec3 toRoad = road - pose.position;
  toRoad.y = 0;
  o.transform().setRotation(facing(glm::normalize(toRoad)));
  addRenderer(o, b.build("grandstand"), material("grandstand", "concrete"));
  auto& shadow = build.root("GrandstandShadow").addComponent<BlobShadow>();
  shadow.transform().setPosition(at + Vec3(0, 0.05f, 0));
  shadow.transform().setRotation(facing(Vec3(-toRoad.z, 0, toRoad.x)));
  shadow.size = {12, kLength + 6};
  shadow.opacity = 0.4f;
}

void buildStartLine(SceneBuild& build) {
  const race_track::Pose pose = centreLine().at(0.0f);
  const race_track::Layout& l = layout();
  const MeshPtr box = primitives::box();
  const Quat none = identityRotation();
  const float half = l.roadWidth * 0.5f + l.barrierThickness + 0.8f;

  // The chequered line across the road, two rows of squares big enough to stay squares from the
  // grid (the texture holds eight a side).
  constexpr float kSquare = 0.8f, kDepth = 2 * kSquare;
  MeshBuilder line;
  line.add(box, Vec3(0.0f), none, {l.roadWidth, 0.02f, kDepth}, {Vec2(0.0f), Vec2(l.roadWidth, kDepth) / (8 * kSquare)});
  SceneObject& lineObject = build.root("StartLine");
  lineObject.transform().setPosition(pose.position + Vec3(0, 0.012f, 0));
  lineObject.transform().setRotation(facing(pose.forward));
  addRenderer(lineObject, line.build("start_line"), material("start_line", "chequer"));

  // The gantry over it: two pillars beyond the barriers, a beam and a chequered banner.
  MeshBuilder frame;
  for (float side : {-1.0f, 1.0f}) {
    frame.add(box, {half * side, 3.3f, 0}, none, {0.6f, 6.6f, 0.6f});
    frame.add(box, {half * side, 0.15f, 0}, none, {1.2f, 0.3f, 1.2f});
  }
  frame.add(box, {0, 6.9f, 0}, none, {2 * half + 0.8f, 0.6f, 0.7f});
  MeshBuilder banner;
  banner.add(box, {0, 5.9f, 0}, none, {2 * half - 1.2f, 1.4f, 0.5f}, {Vec2(0.0f), Vec2((2 * half - 1.2f) / 2.8f, 0.5f)});
  SceneObject& gantry = build.root("Gantry");
  gantry.transform().setPosition(pose.position);
  gantry.transform().setRotation(facing(pose.forward));
  addRenderer(gantry, frame.build("gantry"), material("gantry", "metal", {0.35f, 0.38f, 0.45f, 1}));
  SceneObject& flag = gantry.createChild("Banner");
  addRenderer(flag, banner.build("banner"), material("banner", "chequer"));
  for (float side : {-1.0f, 1.0f}) {
    auto& shadow = gantry.createChild("PillarShadow").addComponent<BlobShadow>();
    shadow.transform().setLocalPosition({half * side, 0, 0});
    shadow.size = Vec2(2.2f);
  }
}

}  // namespace

void buildScenery(SceneBuild& build) {
  buildPlants(build);
  buildTyreStacks(build);
  buildClouds(build);
  buildGrandstand(build);
  buildStartLine(build);
  race_stretches::buildStretches(build);
}

}  // namespace kart::race_scene
