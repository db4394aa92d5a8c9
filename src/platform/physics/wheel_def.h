#pragma once
// A simulated wheel set up from a definition struct with defaults, so that a kart's four wheels
// read as one line of data each:
//
//   WheelCollider& w = addWheel(mount, {.radius = 0.3f, .suspensionStiffness = 45});
//
// The defaults are WheelCollider's own; units as there.
#include "platform/core/scene_object.h"
#include "platform/physics/wheel_collider.h"

namespace kart {

struct WheelDef {
  float radius = 0.35f;             // m
  float suspensionDistance = 0.2f;  // m of travel below the mount; also the spring's rest length
  float suspensionStiffness = 30;   // spring force per metre of compression, per kg of body
  float dampingCompression = 4.4f;  // damper while compressing, per kg of body
  float dampingRelaxation = 2.3f;   // damper while extending, per kg of body
  float frictionSlip = 1.5f;        // grip: the largest tyre force as a multiple of the load
  float rollInfluence = 0.1f;       // 0..1: share of the side force that rolls the body
  float maxSuspensionForce = 6000;  // N
};

// A WheelCollider on `mount` (a child of the rigid body's object, at the wheel's mount point)
// set up as `def` says.
inline WheelCollider& addWheel(SceneObject& mount, const WheelDef& def) {
  auto& w = mount.addComponent<WheelCollider>();
  w.radius = def.radius;
  w.suspensionDistance = def.suspensionDistance;
  w.suspensionStiffness = def.suspensionStiffness;
  w.dampingCompression = def.dampingCompression;
  w.dampingRelaxation = def.dampingRelaxation;
  w.frictionSlip = def.frictionSlip;
  w.rollInfluence = def.rollInfluence;
  w.maxSuspensionForce = def.maxSuspensionForce;
  return w;
}

}  // namespace kart
