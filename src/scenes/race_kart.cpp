/*
 * Assembles the player's kart, the camera that follows it and its health object, and leaves
 * references to them in RaceParts for the builders that run later. The physics body, the collider,
 * the drawn model and the wheels take their numbers from one KartTuning or are placed to suit it.
 * KartController is filled step by step as these pieces come into being. The course must be built
 * first, since its checkpoints controller is read at the end.
 */
#include "scenes/race_kart.h"

#include <string>

#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/wheel_collider.h"
#include "race/camera_follow_controller.h"
#include "race/camera_steady.h"
#include "race/checkpoints_controller.h"
#include "race/health_controller.h"
#include "race/kart_controller.h"
#include "saved/game_ids.h"
#include "scenes/kart_look.h"
#include "scenes/race_track.h"

namespace kart::race_scene {

const KartTuning& kartTuning() {
  static const KartTuning tuning;
  return tuning;
}

namespace {

AudioSource& addSound(SceneObject& parent, const std::string& name, const std::string& clip, bool loop) {
  auto& a = parent.createChild(name).addComponent<AudioSource>();
  a.clip = clip;
  a.loop = loop;
  a.playOnAwake = loop;  // the engine layers play from the start
  return a;
}

}  // namespace

void buildKart(SceneBuild& build, RaceParts& parts) {
  const KartTuning& k = kartTuning();
  // The distance along the centre line is negative, so the kart starts behind the line and faces
  // along the track. The 0.6 lift exceeds wheel radius plus suspension distance, 0.3 + 0.2 = 0.5.
  const race_track::Pose start = race_track::centreLine().at(-race_track::layout().startBehindLine);

  SceneObject& kart = build.root(names::kKart);
  kart.transform().setPosition(start.position + Vec3(0, 0.6f, 0));
  kart.transform().setRotation(lookRotation(start.forward));
  auto& body = kart.addComponent<RigidBody>();
  body.mass = k.mass;
  body.centerOfMass = k.centerOfMass;
  body.drag = k.drag;
  body.angularDrag = k.angularDrag;
  auto& kc = kart.addComponent<KartController>();
  parts.kart = &kart;
  parts.kartController = &kc;
  parts.body = &body;

  // The collider carries the kart's name too: healing fields and contacts look for "Kart".
  SceneObject& hull = kart.createChild(names::kKart);
  // The box spans heights -0.105 to 0.345 around the kart's origin, while a wheel on full
  // suspension reaches down to about -0.5, so the wheels meet the road before the hull.
  auto& box = hull.addComponent<BoxCollider>();
  box.size = {1.25f, 0.45f, 2.0f};
  box.center = {0, 0.12f, 0};
  box.ignoreLineTests = true;  // the camera's line starts inside it

  // The model gets the same radius, mounts and travel as the physics wheels; separate numbers
  // would let the drawn wheels float or sink.
  KartLook look;
  look.wheelRadius = k.wheel.radius;
  look.wheelMount = k.wheelMount;
  look.wheelDrop = k.wheel.suspensionDistance;
  const KartParts model = buildKartModel(kart, look);
  kc.kart = model.skin;
  kc.rudder = model.rudder;
  kc.backNumber = model.plate;

  const Vec3 m = k.wheelMount;
  // Wheels 1 and 2 (entries 0 and 1) are the front pair, driven and steered.
  const Vec3 mounts[4] = {{-m.x, m.y, m.z}, {m.x, m.y, m.z}, {-m.x, m.y, -m.z}, {m.x, m.y, -m.z}};
  for (std::size_t i = 0; i < 4; ++i) {
    SceneObject& mount = kart.createChild("WheelMount_" + std::to_string(i + 1));
    mount.transform().setLocalPosition(mounts[i]);
    // Index i must mean the same corner in both arrays: entry 0 is front left at (-0.65, 0, 0.72),
    // entry 3 is rear right.
    kc.wheels[i] = &addWheel(mount, k.wheel);
    kc.wheelsVisuals[i] = model.wheels[i];
  }

  SceneObject& point = kart.createChild("CameraPoint");
  point.transform().setLocalPosition({0, 2.3f, -5.5f});
  parts.cameraPoint = &point;

  kc.engine1 = &addSound(kart, "Engine1", "engine1", true);
  kc.engine2 = &addSound(kart, "Engine2", "engine2", true);
  kc.impact = &addSound(kart, "Impact", "impact", false);
  kc.coin = &addSound(kart, "CoinSound", "coin", false);
  kc.gasolineAudio = &addSound(kart, "GasolineSound", "gasoline", false);
  parts.checkpointSound = &addSound(kart, "CheckpointSound", "checkpoint", false);
  parts.finishSound = &addSound(kart, "FinishSound", "finish", false);

  SceneObject& camera = build.root(names::kCamera);
  // Read after the kart has been placed, so the camera begins at its follow position.
  camera.transform().setPosition(point.transform().position());
  auto& cam = camera.addComponent<Camera>();
  cam.farClip = 1500;
  auto& follow = camera.addComponent<CameraFollowController>();
  follow.maxLength = &point;
  follow.objectToFollow = &kart;
  auto& steady = camera.addComponent<CameraSteady>();
  steady.kart = &kart;
  steady.point = &point;
  parts.camera = &camera;

  SceneObject& health = build.root(names::kHealth);
  parts.health = &health.addComponent<HealthController>();
  kc.healthController = parts.health;
  kc.checkpoints = parts.checkpointsController;
}

}  // namespace kart::race_scene
