#pragma once
// The player's kart, its follow camera and its health in the race scene.
#include "platform/core/scene_registry.h"
#include "platform/physics/wheel_def.h"
#include "scenes/race_parts.h"

namespace kart::race_scene {

// Tuning of the kart: body, wheels and grip. Chosen for a display top speed of about 115 km/h
// on the straight, 0 to 90 km/h in about 4 s, and no roll-over in ordinary cornering.
struct KartTuning {
  float mass = 200;                  // kg
  Vec3 centerOfMass{0, -0.3f, 0.05f};  // low, so that hard cornering does not tip it
  float drag = 0.42f;                // per second: sets the top speed for the pedal torque
  float angularDrag = 1.5f;
  WheelDef wheel{.radius = 0.3f,
                 .suspensionDistance = 0.2f,
                 .suspensionStiffness = 45,
                 .dampingCompression = 4.4f,
                 .dampingRelaxation = 3.0f,
                 .frictionSlip = 1.6f,
                 .rollInfluence = 0.05f};  // each of the four
  Vec3 wheelMount{0.65f, 0.0f, 0.72f};  // front right; the others mirror it
};
const KartTuning& kartTuning();

// "Kart" (rigid body, KartController, the collider "Kart", wheels, "Wheel_1".."Wheel_4",
// steering wheel, licence plate, engine and effect sounds), "Camera" and "Health".
void buildKart(SceneBuild& build, RaceParts& parts);

}  // namespace kart::race_scene
