#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace kart {

namespace physics_detail {
struct WheelSlot;
class BulletScene;
}  // namespace physics_detail

// A raycast wheel of the nearest RigidBody above it. The object's position relative to the
// body is the suspension mount; the wheel hangs below it along the body's down axis. The
// body's wheels form one vehicle, made when the first wheel is enabled. Inputs are read at
// each physics step; the outputs below are those of the last step.
class WheelCollider : public Component {
 public:
  float radius = 0.35f;             // m
  float suspensionDistance = 0.2f;  // m of travel below the mount; also the spring's rest length
  float suspensionStiffness = 30;   // spring force per metre of compression, per kg of body
  float dampingCompression = 4.4f;  // damper while compressing, per kg of body
  float dampingRelaxation = 2.3f;   // damper while extending, per kg of body
  float frictionSlip = 1.5f;        // grip: the largest tyre force as a multiple of the load
  float rollInfluence = 0.1f;       // 0..1: share of the side force that rolls the body
  float maxSuspensionForce = 6000;  // N

  float motorTorque = 0;  // N·m; positive drives forward (+z of the body)
  float brakeTorque = 0;  // N·m, >= 0; used while motorTorque is 0
  float steerAngle = 0;   // degrees about the body's up axis; positive turns right

  ~WheelCollider() override;

  // Revolutions per minute over the last step; positive rolling forward.
  float rpm() const { return rpm_; }
  // Wheel centre after suspension and its rotation (steer, then spin) in world space. Before
  // the first step, or without physics, the object's own pose.
  void getWorldPose(Vec3& position, Quat& rotation) const;
  // True when the suspension ray touched a solid surface in the last step.
  bool isGrounded() const { return grounded_; }

  void onEnable() override;
  void onDisable() override;

 private:
  friend class physics_detail::BulletScene;
  float rpm_ = 0;
  bool grounded_ = false;
  bool posed_ = false;
  Vec3 posePosition_{0.0f};
  Quat poseRotation_ = identityRotation();
  physics_detail::WheelSlot* slot_ = nullptr;
  physics_detail::BulletScene* scene_ = nullptr;
};

}  // namespace kart
