#include "race/skid_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/wheel_collider.h"
#include "platform/store/store.h"
#include "saved/saved_keys.h"

namespace kart {

namespace {
// A slide is held for a moment after a tyre grips again, so that a tyre that grips and slips
// from frame to frame is heard as one skid and leaves one strip rather than a stutter of dots.
constexpr float kHold = 0.12f;  // seconds
// A patch that jumped further than this since its last segment was put somewhere (a fall, a
// revive): the strip starts afresh rather than bridging the gap.
constexpr float kJump = 3;  // m
}  // namespace

void SkidController::awake() { sound_ = static_cast<float>(store().getInt(saved::Sound)) / 100.0f; }

void SkidController::start() { body_ = object().getComponent<RigidBody>(); }

SkidController::Motion SkidController::motion() const {
  const Transform& t = transform();
  const Quat rotation = t.rotation();
  Motion m;
  m.up = rotation * Vec3(0, 1, 0);
  if (body_) {
    m.mass = t.position() + rotation * body_->centerOfMass;
    m.velocity = body_->velocity();
    m.spin = body_->angularVelocity();
  }
  return m;
}

float SkidController::slideOf(const WheelCollider& w, const Motion& m, Vec3& patch, Vec3& across) const {
  Vec3 centre;
  Quat rotation;
  w.getWorldPose(centre, rotation);
  patch = centre - m.up * w.radius;
  // The wheel's spin is about its axle, so the axle is the pose's own x axis.
  across = rotation * Vec3(1, 0, 0);
  if (!w.isGrounded() || !body_) return 0;
  const Vec3 v = m.velocity + glm::cross(m.spin, patch - m.mass);
  const float sideways = std::abs(glm::dot(v, across));
  const Vec3 along = v - glm::dot(v, m.up) * m.up - glm::dot(v, across) * across;
  if (sideways < kSlideSpeed || sideways < kSlideRatio * glm::length(along)) return 0;
  return std::clamp((sideways - kSlideSpeed) / (kFullSlide - kSlideSpeed), 0.0f, 1.0f);
}

void SkidController::update() {
  const float dt = static_cast<float>(world().time().deltaTime);
  if (world().timeScale() == 0) {
    slide_ = 0;
    for (Trail& trail : trails_) trail.laying = false;
    sound(false, 0);
    return;
  }
  slide_ = 0;
  bool sliding = false;
  const Motion m = motion();
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    const WheelCollider* w = wheels[i].get();
    if (!w) continue;
    Vec3 patch, across;
    const float s = slideOf(*w, m, patch, across);
    Trail& trail = trails_[i];
    if (s <= 0) {
      trail.gripping += dt;
      if (trail.gripping >= kHold || !w->isGrounded()) trail.laying = false;
      continue;
    }
    trail.gripping = 0;
    sliding = true;
    slide_ = std::max(slide_, s);
    lay(trail, patch + m.up * kLift, across, s);
  }
  sound(sliding, dt);
  if (GroundMarks* g = marks.get()) g->now = world().time().gameSeconds();
}

void SkidController::lay(Trail& trail, Vec3 patch, Vec3 across, float strength) {
  const Vec3 half = across * (kMarkWidth * 0.5f);
  const Vec3 left = patch - half, right = patch + half;
  const float moved = glm::length(patch - trail.centre);
  if (!trail.laying || moved > kJump) {
    trail = Trail{true, 0, patch, left, right};
    return;
  }
  if (moved < kSegment) return;
  GroundMarks* m = marks.get();
  if (m) {
    GroundMarks::Mark mark{{trail.left, trail.right, right, left}, world().time().gameSeconds(), 0.5f + 0.5f * strength};
    if (m->marks.size() < kCapacity) m->marks.push_back(mark);
    else m->marks[next_] = mark;
    next_ = (next_ + 1) % kCapacity;
  }
  trail.centre = patch;
  trail.left = left;
  trail.right = right;
}

void SkidController::sound(bool sliding, float dt) {
  AudioSource* a = skid.get();
  if (!a) return;
  quiet_ = sliding ? 0 : quiet_ + dt;
  if (sliding) {
    a->volume = sound_ * (0.35f + 0.65f * slide_);
    a->pitch = 0.9f + 0.25f * slide_;
    if (!a->isPlaying()) a->play();
  } else if (a->isPlaying() && (dt == 0 || quiet_ >= kHold)) {
    a->stop();
  }
}

}  // namespace kart
