#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace kart {

namespace physics_detail {
struct BodySlot;
class BulletScene;
}  // namespace physics_detail

// How addForce/addTorque values are applied.
enum class ForceMode {
  Force,           // newtons (N·m); acts over the next physics step: dv = F / m * 0.02 s
  Impulse,         // N·s at once: dv = I / m
  VelocityChange,  // m/s at once, whatever the mass
  Acceleration,    // m/s² over the next physics step, whatever the mass
};

// A simulated body. Its colliders are the enabled colliders on its object and on children that
// have no nearer RigidBody of their own. Without an installed PhysicsWorld every call is a
// silent no-op. Fields may change at any time; the next physics step picks them up.
class RigidBody : public Component {
 public:
  float mass = 1;             // kg, > 0
  Vec3 centerOfMass{0.0f};    // offset from the object's origin in its local axes, metres
  float drag = 0;             // linear damping per second: each step v /= (1 + drag * 0.02)
  float angularDrag = 0.05f;  // the same for the angular velocity

  ~RigidBody() override;

  // World-space velocity of the centre of mass, m/s. A kinematic body reports the velocity of
  // its scripted motion over the last step.
  Vec3 velocity() const;
  void setVelocity(Vec3 v);
  // World-space angular velocity, rad/s.
  Vec3 angularVelocity() const;
  void setAngularVelocity(Vec3 w);

  // A kinematic body is moved only by its transform and pushes dynamic bodies aside. Switching
  // back to dynamic lets it fall and roll from where it is, at rest.
  bool isKinematic() const { return kinematic_; }
  void setKinematic(bool on);

  // World-space force (or torque) through the centre of mass; see ForceMode for the units.
  void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  // addForce with the force given in the body's own axes.
  void addRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);

  // Puts the body to sleep until something touches it or a force is applied; wakeUp undoes it.
  void sleep();
  void wakeUp();
  bool isSleeping() const;

  void onEnable() override;
  void onDisable() override;

 private:
  friend class physics_detail::BulletScene;
  bool kinematic_ = false;
  Vec3 pendingVelocity_{0.0f};  // kept while not simulated, handed over on entering
  Vec3 pendingAngular_{0.0f};
  physics_detail::BodySlot* slot_ = nullptr;
  physics_detail::BulletScene* scene_ = nullptr;
};

}  // namespace kart
