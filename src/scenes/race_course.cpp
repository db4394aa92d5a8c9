#include "scenes/built.h"
#include "scenes/race_course.h"

#include <string>

#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/terrain_collider.h"
#include "platform/render/primitives.h"
#include "race/checkpoint.h"
#include "race/checkpoints_controller.h"
#include "race/health_field.h"
#include "saved/game_ids.h"
#include "scenes/daylight.h"
#include "scenes/race_meshes.h"
#include "scenes/race_scenery.h"
#include "scenes/race_stretches.h"
#include "scenes/race_track.h"
#include "scenes/scene_drawing.h"

namespace kart::race_scene {

namespace {

using race_track::centreLine;
using race_track::layout;

constexpr float kCheckpointHeight = 0.75f;  // where a teleported kart is put, above the road
constexpr std::size_t kBarrierStretches = 8;  // per side, some 190 units each
constexpr float kBeaconHeight = 28;          // units of the light column over a canister row

using scene_drawing::addRenderer;
using scene_drawing::facing;
using scene_drawing::material;

// Long continuous walls, for drawing and for collisions alike: a kart scraping along a side keeps
// touching the same collider, so the scrape is one collision rather than one per block. Each side
// is a few stretches rather than one ring, so that a stretch's bounds are small enough for the
// physics to skip it in the wheels' ray tests everywhere else on the course.
void buildBarriers(SceneObject& root) {
  const float offset = layout().roadWidth * 0.5f + layout().barrierThickness * 0.5f;
  const std::size_t n = centreLine().points().size();
  for (float side : {-1.0f, 1.0f})
    for (std::size_t k = 0; k < kBarrierStretches; ++k) {
      // Neighbouring stretches share their end point: the wall has no gap.
      const std::size_t first = n * k / kBarrierStretches, last = n * (k + 1) / kBarrierStretches;
      const float h = layout().barrierHeight, t = layout().barrierThickness;
      const MeshPtr wall = race_assets::barrier(centreLine(), side, offset, h, t, first, last);
      SceneObject& barrier = root.createChild("Barrier");
      // The collider follows the wall within a few centimetres at a third of the triangles: the
      // physics builds its tree over them at every race start.
      barrier.addComponent<MeshCollider>().mesh = race_assets::barrier(centreLine(), side, offset, h, t, first, last, 3);
      addRenderer(barrier, wall, race_stretches::barrierLook(k, kBarrierStretches));
    }
}

}  // namespace

void buildLandscape(SceneBuild& build) {
  daylight::addSun(build.root("Sun"));
  // Fog thin enough that the mountains at the landscape's rim show through it as blue ridges.
  Environment& env = build.root("SceneLook").addComponent<SceneLook>().environment;
  env.skybox = "sky0";
  env.fogDensity = 0.0025f;

  const race_assets::Landscape& land = race_assets::landscape();
  SceneObject& terrain = build.root(names::kTerrain);
  terrain.transform().setPosition(land.corner);
  auto& t = terrain.addComponent<Terrain>();
  t.data = land.data;
  t.material = material("ground", "ground", Color{1, 1, 1, 1});  // coloured by the landscape's tints
  terrain.addComponent<TerrainCollider>().data = land.data;

  SceneObject& floor = build.root(names::kFloor);
  const MeshPtr road = race_assets::road(centreLine(), layout().roadWidth);
  addRenderer(floor, road, material("road", "asphalt", Color{1, 1, 1, 1}));
  floor.addComponent<MeshCollider>().mesh = road;

  buildBarriers(build.root("Barriers"));
}

Template coinSet() {
  return [](SceneObject& set) {
    const auto& line = centreLine();
    const MeshPtr mesh = race_assets::coin();
    for (const race_track::CoinRow& row : layout().coins) {
      for (int k = 0; k < row.count; ++k) {
        race_track::Placement p = row.first;
        p.fraction += row.spacing * static_cast<float>(k) / line.length();
        const race_track::Pose pose = line.at(p);
        SceneObject& coin = set.createChild(names::kCoin);
        coin.transform().setPosition(pose.position + Vec3(0, 0.9f, 0));
        coin.transform().setRotation(facing(pose.forward) * eulerDegrees(90, 0, 0));  // standing up
        auto& c = coin.addComponent<SphereCollider>();
        c.isTrigger = true;
        c.radius = 1.1f;
        c.ignoreLineTests = true;
        Material gold = material("coin", "metal", Color{1.25f, 1.25f, 1.25f, 1});
        gold.setColor("_EmissionColor", {0.22f, 0.15f, 0.0f, 1});
        addRenderer(coin, mesh, gold).spin = 150;
      }
    }
  };
}

Template checkpointMarker() {
  return [](SceneObject& marker) {
    marker.setName("Marker");
    auto& s = marker.addComponent<SpriteRenderer>();
    s.sprite = {"arrow_down"};
    s.color = {1, 0.25f, 0.1f, 0.8f};
    s.size = {4, 4};
    s.keepClearOfUiText = true;  // far away it would sit on the clock and the lap counter
  };
}

void buildCourse(SceneBuild& build, RaceParts& parts) {
  const auto& line = centreLine();
  const race_track::Layout& l = layout();

  SceneObject& cps = build.root("Checkpoints");
  parts.checkpoints = &cps;
  parts.checkpointsController = &cps.addComponent<CheckpointsController>();
  for (int n = 0; n < l.checkpointCount; ++n) {
    const race_track::Pose pose = line.at(line.length() * static_cast<float>(n) / static_cast<float>(l.checkpointCount));
    SceneObject& cp = cps.createChild(std::to_string(n));
    cp.setTag("Respawn");
    cp.transform().setPosition(pose.position + Vec3(0, kCheckpointHeight, 0));
    cp.transform().setRotation(facing(pose.forward));
    auto& box = cp.addComponent<BoxCollider>();
    box.isTrigger = true;
    box.ignoreLineTests = true;  // the camera looks through the volumes
    box.size = {l.roadWidth + 2 * l.barrierThickness, 6, l.checkpointDepth};
    box.center = {0, 2, 0};
    auto& checkpoint = cp.addComponent<Checkpoint>();
    checkpoint.number = static_cast<std::uint8_t>(n);
    checkpoint.controller = parts.checkpointsController;
    scenes::built(parts.checkpointsController).points.emplace_back(&cp);
  }

  // The set present at the start bears the name every later copy gets.
  coinSet()(build.root(names::kCoinsCopy));

  // Each entry is a row of canisters; the entries take turns, so only the active one shows.
  const MeshPtr can = race_assets::canister();
  const MeshPtr beam = primitives::cylinder(1.0f, kBeaconHeight, 12);
  for (std::size_t n = 0; n < 2; ++n) {
    SceneObject& entry = build.root(names::kGasoline);
    const race_track::CanisterRow& row = l.canisters[n];
    for (int k = 0; k < row.count; ++k) {
      race_track::Placement at = row.first;
      at.fraction += row.spacing * static_cast<float>(k) / line.length();
      const race_track::Pose pose = line.at(at);
      SceneObject& canister = entry.createChild(names::kGasoline);
      canister.transform().setPosition(pose.position + Vec3(0, 0.6f, 0));
      canister.transform().setRotation(facing(pose.forward));
      auto& box = canister.addComponent<BoxCollider>();
      box.isTrigger = true;
      box.size = {2.2f, 2.0f, 2.2f};
      Material paint = material("canister", "metal", Color{1.2f, 1.2f, 1.2f, 1});
      paint.setColor("_EmissionColor", {0.3f, 0.04f, 0.02f, 1});  // reads as red from afar, in any light
      addRenderer(canister, can, paint).spin = 90;
      auto& shadow = canister.createChild("Shadow").addComponent<BlobShadow>();
      shadow.transform().setLocalPosition({0, -0.6f, 0});
      shadow.size = Vec2(1.6f, 1.2f) * race_assets::kCanisterScale;
      SceneObject& pad = canister.createChild("Pad");
      pad.transform().setLocalPosition({0, -0.58f, 0});
      Material amber = material("pick_up_ring", "", Color{1, 0.75f, 0.1f, 1});
      amber.setColor("_EmissionColor", {0.45f, 0.3f, 0.0f, 1});
      addRenderer(pad, race_assets::pickUpRing(1.5f), amber);
      // A column of light over the first of the row, seen over the bends and the barriers.
      if (k != 0) continue;
      SceneObject& beacon = canister.createChild("Beacon");
      beacon.transform().setLocalPosition({0, 2 + kBeaconHeight * 0.5f, 0});
      Material light = material("beacon", "", Color{1, 0.55f, 0.1f, 0.5f});
      light.setColor("_EmissionColor", {0.9f, 0.45f, 0.05f, 1});
      addRenderer(beacon, beam, light);
    }
    entry.setActive(n == 0);  // the entries take turns
    parts.canisters[n] = &entry;
  }

  const MeshPtr ring = primitives::torus(l.healingFieldRadius, 0.25f, 40, 10);
  for (const race_track::Placement& at : l.healingFields) {
    const race_track::Pose pose = line.at(at);
    SceneObject& field = build.root(names::kHealthField);
    field.transform().setPosition(pose.position + Vec3(0, 0.5f, 0));
    auto& sphere = field.addComponent<SphereCollider>();
    sphere.isTrigger = true;
    sphere.radius = l.healingFieldRadius;
    auto& vfx = field.addComponent<ParticleSystem>();
    vfx.effect = "sparkle";
    vfx.color = {0.3f, 1, 0.4f, 1};
    auto& healing = field.addComponent<HealthField>();
    healing.VFX_Health = &vfx;
    Material glow = material("healing", "", Color{0.3f, 1, 0.4f, 0.6f});
    glow.setColor("_EmissionColor", {0.1f, 0.45f, 0.15f, 1});
    addRenderer(field, ring, glow);
    // A green cross over the field, high enough to be seen over the karts and the bends; its
    // colours are in the mesh.
    SceneObject& sign = field.createChild("HealingSign");
    sign.transform().setLocalPosition({0, 4.2f, 0});
    Material cross = material("healing_sign", "", Color{1, 1, 1, 1});
    cross.setColor("_EmissionColor", {0.2f, 0.25f, 0.2f, 1});
    addRenderer(sign, race_assets::healingSign(), cross).spin = 60;
    parts.healingFields.push_back(&healing);
  }

  SceneObject& confetti = build.root(names::kConfetti);
  confetti.transform().setPosition(line.at(0).position + Vec3(0, 4, 0));
  confetti.addComponent<ParticleSystem>().effect = "confetti";
  parts.confetti = &confetti;
}

}  // namespace kart::race_scene
