#include "scenes/built.h"
#include "scenes/race_hazards.h"

#include <string>

#include "level/coin_animation.h"
#include "level/force_field.h"
#include "level/gas.h"
#include "level/mill.h"
#include "level/shell.h"
#include "level/shell_look.h"
#include "level/tank_controller.h"
#include "level/wheel_col.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/primitives.h"
#include "platform/ui/ui_builder.h"
#include "race/checkpoints_controller.h"
#include "race/kart_controller.h"
#include "saved/game_ids.h"
#include "scenes/race_kart.h"
#include "scenes/race_meshes.h"
#include "scenes/race_track.h"
#include "scenes/scene_drawing.h"

namespace kart::race_scene {

namespace {

using race_track::centreLine;
using race_track::layout;

// The pushes of a hit are given for a heavy kart; ours is lighter, and the same force would
// throw it several metres up and spin it a dozen times a second.
constexpr float kPushReferenceMass = 1000;
constexpr float kWheelColRadius = 12;  // big wheels this near the kart (along each axis) are simulated
constexpr float kBigWheelRadius = 1.3f;
constexpr float kForceFieldRadius = 1.7f;

Material paint(const std::string& texture, Color color) {
  return scene_drawing::material(texture.empty() ? "paint" : texture, texture, color);
}

using scene_drawing::addRenderer;

SceneObject& part(SceneObject& parent, const std::string& name, Vec3 at, MeshPtr mesh, Material m) {
  SceneObject& o = parent.createChild(name);
  o.transform().setLocalPosition(at);
  addRenderer(o, std::move(mesh), std::move(m));
  return o;
}

// Where something beside the course stands, facing along the course.
race_track::Pose spot(race_track::Placement p) { return centreLine().at(p); }

void buildTank(SceneBuild& build, const race_track::TankSpot& at, std::uint32_t seed, SceneObject& kart, float kartMass) {
  const race_track::Pose pose = spot(at.at);
  SceneObject& tank = build.root(names::kTank);
  tank.transform().setPosition(pose.position);
  tank.transform().setRotation(lookRotation(pose.forward));
  // Boxes, not spheres: Bullet's box-box test is cheap where a sphere deep around the kart's box
  // goes through the general convex test every step.
  auto& range = tank.addComponent<BoxCollider>();
  range.isTrigger = true;
  range.size = {2 * at.range, 12, 2 * at.range};
  range.ignoreLineTests = true;
  auto& sound = tank.addComponent<AudioSource>();
  sound.clip = "launch";

  const Material olive = paint("metal", {0.38f, 0.45f, 0.22f, 1});
  SceneObject& body = part(tank, "TankBody", {0, 0.85f, 0}, primitives::box({3, 1.1f, 4.6f}), olive);
  body.addComponent<BoxCollider>().size = {3, 1.1f, 4.6f};
  for (float side : {-1.0f, 1.0f})
    part(tank, "Track", {side * 1.45f, 0.4f, 0}, primitives::box({0.7f, 0.8f, 5}), paint("", {0.12f, 0.12f, 0.1f, 1}));

  SceneObject& head = part(tank, "Turret", {0, 1.75f, -0.3f}, primitives::cylinder(1.15f, 0.7f, 20), olive);
  SceneObject& muzzle = head.createChild("Barrel");
  muzzle.transform().setLocalPosition({0, 0.1f, 0.6f});
  SceneObject& tube = part(muzzle, "Tube", {0, 0, 1.6f}, primitives::cylinder(0.16f, 3.2f, 12), paint("metal", {0.3f, 0.34f, 0.2f, 1}));
  tube.transform().setLocalRotation(eulerDegrees(90, 0, 0));  // the cylinder's length along the barrel
  SceneObject& spawn = muzzle.createChild("Spawn");
  spawn.transform().setLocalPosition({0, 0, 3.4f});

  auto& tc = tank.addComponent<TankController>();
  tc.head = &head;
  tc.muzzle = &muzzle;
  tc.spawn = &spawn;
  tc.tube = &tube;
  tc.kart = &kart;
  tc.bullet = shell(kartMass);
  tc.seed = seed;
}

void buildMill(SceneBuild& build, race_track::Placement at) {
  const race_track::Pose pose = spot(at);
  SceneObject& mill = build.root("Windmill");
  mill.transform().setPosition(pose.position);
  // Facing the road.
  mill.transform().setRotation(lookRotation(pose.right * (at.lateral > 0 ? -1.0f : 1.0f)));
  SceneObject& tower = part(mill, "Tower", {0, 7, 0}, primitives::cylinder(1.6f, 14, 16), paint("brick", {0.95f, 0.9f, 0.82f, 1}));
  tower.addComponent<BoxCollider>().size = {3, 14, 3};
  part(mill, "Roof", {0, 14.6f, 0}, primitives::sphere(1.9f, 16, 8), paint("", {0.55f, 0.2f, 0.15f, 1}));
  SceneObject& sails = part(mill, "Sails", {0, 13.5f, 1.9f}, primitives::cylinder(0.45f, 0.6f, 12), paint("wood", {0.5f, 0.35f, 0.2f, 1}));
  for (int n = 0; n < 4; ++n) {
    SceneObject& arm = sails.createChild("Sail");
    arm.transform().setLocalRotation(eulerDegrees(0, 0, 90.0f * static_cast<float>(n)));
    part(arm, "Blade", {0, 3.6f, 0.3f}, primitives::box({1.3f, 6.2f, 0.08f}), paint("wood", {0.92f, 0.88f, 0.8f, 1}));
  }
  mill.addComponent<Mill>().mill = &sails;
}

void buildBigWheel(SceneBuild& build, race_track::Placement at, const MeshPtr& tyre) {
  const race_track::Pose pose = spot(at);
  SceneObject& wheel = build.root(names::kBigWheel);
  wheel.transform().setPosition(pose.position + Vec3(0, kBigWheelRadius, 0));
  wheel.transform().setRotation(lookRotation(pose.forward));
  auto& body = wheel.addComponent<RigidBody>();
  body.mass = 60;
  body.setKinematic(true);  // frozen until the kart comes near
  addRenderer(wheel, tyre, paint("wheel2", {1, 1, 1, 1}));
  // Two squares turned 45 degrees apart: an octagon that rolls and topples like a tyre.
  const float side = 2 * kBigWheelRadius * 0.924f;
  wheel.addComponent<BoxCollider>().size = {0.7f, side, side};
  SceneObject& turned = wheel.createChild(names::kBigWheel);
  turned.transform().setLocalRotation(eulerDegrees(45, 0, 0));
  turned.addComponent<BoxCollider>().size = {0.7f, side, side};
}

void buildForceField(RaceParts& parts) {
  SceneObject& sphere = scenes::built(parts.kart).createChild("ForceField");
  sphere.transform().setLocalPosition({0, 0.3f, 0});
  addRenderer(sphere, primitives::sphere(kForceFieldRadius, 24, 16), paint("", {0.35f, 0.75f, 1, 0.3f}));
  auto& field = sphere.addComponent<ForceField>();
  auto& hum = parts.kart->createChild("ForceFieldSound").addComponent<AudioSource>();
  hum.clip = "force_field";
  field.sound = &hum;
  sphere.setActive(false);  // the force-field button starts each field

  // The countdown opens from closed by its x scale, beside the button that started the field.
  SceneObject& panel = ui::rect(scenes::built(parts.canvas),
                                {.name = "ForceFieldCount", .anchor = {1, 0.5f}, .pivot = {1, 0.5f}, .position = {-135, 55}, .size = {110, 70}});
  ui::image(panel, {.sprite = "panel", .color = {0.1f, 0.35f, 0.6f, 0.85f}, .raycastTarget = false});
  panel.transform().setLocalScale({0, 1, 1});
  UiText& count = ui::textRect(panel, {.name = "Count", .size = {110, 70}}, {.text = "10", .size = 44});
  field.count = &count;
  field.TCount = &panel;
  parts.forceField = &sphere;
  // The button's press (the race set-up) activates the sphere; the field disables the button.
  field.forceField = parts.forceFieldButton;
}

void buildCoinPopup(RaceParts& parts) {
  // The popup's anchor sits below the coin counter: "+1" rises from under it toward the count.
  SceneObject& anchor = ui::rect(scenes::built(parts.canvas), {.name = "CoinAnchor", .anchor = {0, 1}, .position = {150, -160}, .size = {10, 10}});
  SceneObject& popup = ui::rect(anchor, {.name = "CoinAnim", .position = CoinAnimation::kStart, .size = {120, 50}});
  ui::text(popup, {.text = "+1", .size = 40, .color = {1, 1, 1, 0}, .outline = 2.5f});
  popup.addComponent<CoinAnimation>();
  popup.setActive(false);
  parts.coinAnim = &popup;
  scenes::built(parts.checkpointsController).coinAnim = &popup;
}

void buildGasBlink(RaceParts& parts) {
  SceneObject* warning = scenes::built(parts.kartController).gas.get();
  if (!warning) return;
  ui::image(*warning, {.sprite = "frame", .color = Gas::kRed, .raycastTarget = false});
  auto& gas = warning->addComponent<Gas>();
  gas.gas = parts.lowFuelText;
  if (UiText* t = gas.gas.get()) t->color = Gas::kRed;
}

}  // namespace

Template shell(float kartMass) {
  return [kartMass](SceneObject& s) {
    s.setName("Shell");
    auto& trigger = s.addComponent<SphereCollider>();
    trigger.isTrigger = true;
    trigger.radius = 0.8f;
    trigger.ignoreLineTests = true;
    s.addComponent<AudioSource>().clip = "explosion";
    auto& shell = s.addComponent<Shell>();
    const float k = kartMass / kPushReferenceMass;
    shell.upForce *= k;
    shell.awayForce *= k;
    // Its inertia is smaller still (a smaller body as well as a lighter one): a fifth again keeps
    // the spin a wobble that the kart lands from on its wheels.
    shell.spinTorque *= k * 0.2f;
    // A small dark shell, pointed, with a glowing tip; children 0 and 1 go when it explodes.
    MeshBuilder b;
    b.add(primitives::cylinder(0.09f, 0.34f, 10), Vec3(0.0f), eulerDegrees(90, 0, 0));
    b.add(primitives::sphere(0.09f, 10, 6), {0, 0, 0.17f}, identityRotation(), {1, 1, 1.8f});
    SceneObject& body = part(s, "ShellBody", {0, 0, 0}, b.build("shell"), paint("metal", {0.16f, 0.16f, 0.15f, 1}));
    Material glow = paint("", {1, 0.7f, 0.25f, 1});
    glow.setColor("_EmissionColor", {1, 0.55f, 0.15f, 1});
    SceneObject& tip = part(s, "Tracer", {0, 0, 0.3f}, primitives::sphere(0.07f, 8, 5), glow);
    SceneObject& blast = s.createChild("Explosion");
    blast.addComponent<ParticleSystem>().effect = "explosion";
    blast.setActive(false);
    auto& trail = s.addComponent<ParticleSystem>();
    trail.effect = "trail";
    auto& look = s.addComponent<ShellLook>();
    look.body = &body;
    look.tip = &tip;
    look.trail = &trail;
  };
}

void buildHazards(SceneBuild& build, RaceParts& parts) {
  const race_track::Layout& l = layout();
  const float kartMass = kartTuning().mass;
  std::uint32_t seed = 1;
  for (const race_track::TankSpot& t : l.tanks) buildTank(build, t, seed++, scenes::built(parts.kart), kartMass);
  for (const race_track::Placement& m : l.windmills) buildMill(build, m);
  const MeshPtr tyre = race_assets::wheel(kBigWheelRadius, 0.7f);
  for (const race_track::Placement& w : l.bigWheels) buildBigWheel(build, w, tyre);

  SceneObject& wheelCol = build.root(names::kWheelCol);
  auto& volume = wheelCol.addComponent<BoxCollider>();  // a box for the same reason as the ranges
  volume.isTrigger = true;
  volume.size = Vec3(2 * kWheelColRadius, 8, 2 * kWheelColRadius);
  volume.ignoreLineTests = true;
  wheelCol.addComponent<WheelCol>().kart = parts.kart;
  wheelCol.transform().setPosition(scenes::built(parts.kart).transform().position());

  buildForceField(parts);
  buildCoinPopup(parts);
  buildGasBlink(parts);
}

}  // namespace kart::race_scene
