#include "platform/physics/vehicle_rig.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/physics/wheel_collider.h"

namespace kart::physics_detail {

namespace {

// Tyres and bearings lose a little energy: with neither throttle nor brake each wheel brakes
// with this share of its load, so a coasting kart comes to a stop instead of creeping on.
constexpr btScalar kRollingResistance = 0.03f;

constexpr float kTwoPi = 6.28318530718f;

// Our axes: right +x, up +y, forward +z. The axle points left so that up x axle = forward,
// which makes a positive steering value turn right and a positive rotation roll forward.
const btVector3 kWheelDown(0, -1, 0);
const btVector3 kWheelAxle(-1, 0, 0);

// Share of a wheel's sideways slip that its tyre cancels per step while gripping; Bullet's own
// vehicle uses the same soft constraint so that four wheels do not overshoot together.
constexpr btScalar kSideGrip = 0.2f;

// The box gathered for the wheels' rays reaches this far beyond where they are expected; a ray
// is tested against the gathered objects when it keeps this much clear of the box's faces.
constexpr btScalar kGatherMargin = 0.25f;
constexpr btScalar kGatherSlack = 0.05f;

// Bullet's vehicle with our tyre model. Bullet scales the drive by the whole sideways demand of a
// sliding tyre, so a kart steering at speed loses nearly all its drive and crawls round on the
// geometric radius. Here the sideways demand is first capped at the tyre's grip, then drive and
// side share the friction circle: a kart at full throttle keeps most of its drive, slides wide
// and turns on a radius that grows with its speed.
class KartVehicle : public btRaycastVehicle {
 public:
  using btRaycastVehicle::btRaycastVehicle;

  void updateFriction(btScalar dt) override {
    const int n = getNumWheels();
    btRigidBody& chassis = *getRigidBody();
    int grounded = 0;
    for (int i = 0; i < n; ++i) grounded += m_wheelInfo[i].m_raycastInfo.m_isInContact ? 1 : 0;
    if (grounded == 0) return;
    forward_.resize(static_cast<std::size_t>(n));
    axle_.resize(static_cast<std::size_t>(n));
    lon_.assign(static_cast<std::size_t>(n), 0);
    lat_.assign(static_cast<std::size_t>(n), 0);
    const btVector3 centre = chassis.getCenterOfMassPosition();
    for (int i = 0; i < n; ++i) {
      btWheelInfo& w = m_wheelInfo[i];
      w.m_skidInfo = 1;
      if (!w.m_raycastInfo.m_isInContact) continue;
      const auto k = static_cast<std::size_t>(i);
      const btVector3& normal = w.m_raycastInfo.m_contactNormalWS;
      const btVector3& p = w.m_raycastInfo.m_contactPointWS;
      // The steered axle, from the chassis axle (Bullet versions disagree on the sign of the
      // axle column in the wheel's transform, so it is not read from there).
      btVector3 up = -w.m_raycastInfo.m_wheelDirectionWS;
      btVector3 axle = quatRotate(btQuaternion(up, w.m_steering), w.m_raycastInfo.m_wheelAxleWS);
      axle = (axle - normal * axle.dot(normal)).normalized();
      btVector3 forward = normal.cross(axle).normalized();
      btVector3 vel = chassis.getVelocityInLocalPoint(p - centre);
      btScalar lat = -kSideGrip * axle.dot(vel) / chassis.computeImpulseDenominator(p, axle);
      btScalar lon;
      if (w.m_engineForce != 0) {
        lon = w.m_engineForce * dt;
      } else {
        // Brake (or roll out) toward zero speed at the patch, at most the brake's impulse.
        lon = -forward.dot(vel) / chassis.computeImpulseDenominator(p, forward) / static_cast<btScalar>(grounded);
        lon = std::clamp(lon, -w.m_brake, w.m_brake);
      }
      btScalar limit = std::min(w.m_wheelsSuspensionForce, w.m_maxSuspensionForce) * dt * w.m_frictionSlip;
      lat = std::clamp(lat, -limit, limit);
      // Drive counts half toward the circle, as in Bullet's vehicle, so full throttle still grips.
      btScalar demand = std::sqrt(0.25f * lon * lon + lat * lat);
      if (demand > limit && demand > 0) {
        w.m_skidInfo = limit / demand;
        lon *= w.m_skidInfo;
        lat *= w.m_skidInfo;
      }
      forward_[k] = forward;
      axle_[k] = axle;
      lon_[k] = lon;
      lat_[k] = lat;
    }
    const btVector3 bodyUp = chassis.getCenterOfMassTransform().getBasis().getColumn(1);
    for (int i = 0; i < n; ++i) {
      const auto k = static_cast<std::size_t>(i);
      const btWheelInfo& w = m_wheelInfo[i];
      btVector3 rel = w.m_raycastInfo.m_contactPointWS - centre;
      if (lon_[k] != 0) chassis.applyImpulse(forward_[k] * lon_[k], rel);
      if (lat_[k] != 0) {
        // Side forces act nearer the centre of mass's height so they roll the body less.
        btVector3 low = rel - bodyUp * (bodyUp.dot(rel) * (1 - w.m_rollInfluence));
        chassis.applyImpulse(axle_[k] * lat_[k], low);
      }
    }
  }

 private:
  std::vector<btVector3> forward_, axle_;
  std::vector<btScalar> lon_, lat_;
};

}  // namespace

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
  struct SolidOnly : btCollisionWorld::ClosestRayResultCallback {
    const btCollisionObject* chassis;
    SolidOnly(const btVector3& a, const btVector3& b, const btCollisionObject* c)
        : ClosestRayResultCallback(a, b), chassis(c) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      return o != chassis && o->hasContactResponse();
    }
  };
  SolidOnly cb(from, to, &chassis_);
  // Kept clear of the box's faces, so that no rounding in the broadphase's ray test can reach
  // an object that the box missed.
  const btVector3 slack(kGatherSlack, kGatherSlack, kGatherSlack);
  const btVector3 lo = boxMin_ + slack, hi = boxMax_ - slack;
  auto inside = [&](const btVector3& p) {
    return p.x() >= lo.x() && p.y() >= lo.y() && p.z() >= lo.z() && p.x() <= hi.x() && p.y() <= hi.y() &&
           p.z() <= hi.z();
  };
  if (gathered_ && inside(from) && inside(to)) {
    // As btCollisionWorld::rayTest does for each object the broadphase finds on the ray; one
    // whose bounds the ray misses cannot be hit, so testing it too changes nothing.
    btTransform fromTrans = btTransform::getIdentity(), toTrans = btTransform::getIdentity();
    fromTrans.setOrigin(from);
    toTrans.setOrigin(to);
    for (btCollisionObject* o : near_) {
      if (cb.m_closestHitFraction == btScalar(0)) break;
      if (cb.needsCollision(o->getBroadphaseHandle()))
        btCollisionWorld::rayTestSingle(fromTrans, toTrans, o, o->getCollisionShape(), o->getWorldTransform(), cb);
    }
  } else {
    world_.rayTest(from, to, cb);
  }
  if (!cb.hasHit()) return nullptr;
  result.m_hitPointInWorld = cb.m_hitPointWorld;
  result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
  result.m_distFraction = cb.m_closestHitFraction;
  return const_cast<btCollisionObject*>(cb.m_collisionObject);
}

void WheelRaycaster::gather(const btVector3& boxMin, const btVector3& boxMax) {
  near_.clear();
  auto* broadphase = dynamic_cast<btDbvtBroadphase*>(world_.getBroadphase());
  gathered_ = broadphase != nullptr;
  if (!gathered_) return;
  struct Collect : btDbvt::ICollide {
    std::vector<btCollisionObject*>* out = nullptr;
    void Process(const btDbvtNode* leaf) override {
      out->push_back(static_cast<btCollisionObject*>(static_cast<btDbvtProxy*>(leaf->data)->m_clientObject));
    }
  };
  Collect collect;
  collect.out = &near_;
  // The same depth-first order as the broadphase's ray walk, so that of two equally near hits
  // the same one is kept.
  const btDbvtVolume box = btDbvtVolume::FromMM(boxMin, boxMax);
  for (const btDbvt& set : broadphase->m_sets) set.collideTV(set.m_root, box, collect);
  boxMin_ = boxMin;
  boxMax_ = boxMax;
}

VehicleRig::VehicleRig(btDynamicsWorld& world, btRigidBody& chassis)
    : raycaster_(world, chassis), vehicle_(std::make_unique<KartVehicle>(tuning_, &chassis, &raycaster_)) {
  vehicle_->setCoordinateSystem(0, 1, 2);
}

void VehicleRig::update(btScalar dt) {
  // Where the wheels' rays will be, from the chassis pose the vehicle reads for them.
  const btTransform chassis = vehicle_->getChassisWorldTransform();
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
    const btWheelInfo& w = vehicle_->getWheelInfo(i);
    const btVector3 from = chassis(w.m_chassisConnectionPointCS);
    const btVector3 to =
        from + chassis.getBasis() * w.m_wheelDirectionCS * (w.getSuspensionRestLength() + w.m_wheelsRadius);
    lo.setMin(from);
    lo.setMin(to);
    hi.setMax(from);
    hi.setMax(to);
  }
  const btVector3 margin(kGatherMargin, kGatherMargin, kGatherMargin);
  raycaster_.gather(lo - margin, hi + margin);
  vehicle_->updateVehicle(dt);
  raycaster_.forget();
}

int VehicleRig::addWheel(const WheelCollider& w, const btVector3& mount) {
  vehicle_->addWheel(mount, kWheelDown, kWheelAxle, w.suspensionDistance, w.radius, tuning_, false);
  lastRotation_.push_back(0);
  int index = vehicle_->getNumWheels() - 1;
  applyInputs(index, w, 0);
  vehicle_->resetSuspension();
  return index;
}

void VehicleRig::setMount(int index, const btVector3& mount) {
  vehicle_->getWheelInfo(index).m_chassisConnectionPointCS = mount;
}

void VehicleRig::applyInputs(int index, const WheelCollider& w, btScalar dt) {
  btWheelInfo& info = vehicle_->getWheelInfo(index);
  const float radius = std::max(w.radius, 0.01f);
  info.m_wheelsRadius = radius;
  info.m_suspensionRestLength1 = std::max(w.suspensionDistance, 0.0f);
  info.m_maxSuspensionTravelCm = info.m_suspensionRestLength1 * 100;
  info.m_suspensionStiffness = w.suspensionStiffness;
  info.m_wheelsDampingCompression = w.dampingCompression;
  info.m_wheelsDampingRelaxation = w.dampingRelaxation;
  info.m_frictionSlip = w.frictionSlip;
  info.m_rollInfluence = w.rollInfluence;
  info.m_maxSuspensionForce = w.maxSuspensionForce;
  info.m_steering = glm::radians(w.steerAngle);
  // Bullet takes a drive force at the contact patch and a brake as the largest impulse per step.
  info.m_engineForce = w.motorTorque / radius;
  btScalar brakeForce = std::max(w.brakeTorque, 0.0f) / radius;
  btScalar rolling = kRollingResistance * info.m_wheelsSuspensionForce;
  info.m_brake = std::max(brakeForce, rolling) * dt;
}

WheelOutput VehicleRig::readOutputs(int index, btScalar dt, const btTransform& chassis) {
  btWheelInfo& info = vehicle_->getWheelInfo(index);
  WheelOutput out;
  // The suspension was measured before the chassis moved; hang the wheel from where it is now.
  btVector3 centre = chassis(info.m_chassisConnectionPointCS) +
                     chassis.getBasis() * info.m_wheelDirectionCS * info.m_raycastInfo.m_suspensionLength;
  out.position = {centre.x(), centre.y(), centre.z()};
  const btQuaternion q = chassis.getRotation();
  const Quat chassisRotation(q.w(), q.x(), q.y(), q.z());
  // Bullet damps its own per-step rotation after each update; the change since the last step
  // is the true spin.
  btScalar& last = lastRotation_[static_cast<std::size_t>(index)];
  out.rpm = dt > 0 ? static_cast<float>((info.m_rotation - last) / dt * 60 / kTwoPi) : 0.0f;
  // Kept within one turn so that a long drive does not eat the angle's precision.
  info.m_rotation = std::fmod(info.m_rotation, kTwoPi);
  last = info.m_rotation;
  out.rotation = chassisRotation * glm::angleAxis(static_cast<float>(info.m_steering), Vec3(0, 1, 0)) *
                 glm::angleAxis(static_cast<float>(info.m_rotation), Vec3(1, 0, 0));
  out.grounded = info.m_raycastInfo.m_isInContact;
  return out;
}

}  // namespace kart::physics_detail
