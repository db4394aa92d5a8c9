/*
 * Derives world poses from local ones along the parent chain and turns world-space setters back
 * into local values. The world matrix and rotation are cached with the changeCount() they were
 * made at. Setters only raise their own count, so descendants find out on their next query instead
 * of being visited.
 */
#include "platform/core/transform.h"

#include "platform/core/scene_object.h"

namespace kart {

Transform* Transform::parent() const {
  SceneObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

void Transform::setLocalPosition(Vec3 p) {
  localPosition_ = p;
  ++changes_;
}
void Transform::setLocalRotation(Quat q) {
  localRotation_ = glm::normalize(q);
  ++changes_;
}
void Transform::setLocalScale(Vec3 s) {
  localScale_ = s;
  ++changes_;
}

Mat4 Transform::localToWorld() const {
  const std::uint64_t stamp = changeCount();
  if (stamp == matrixStamp_) return worldMatrix_;
  // Scale applies first, then rotation, then translation; the parent's matrix therefore goes on
  // the left.
  Mat4 m = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
           glm::scale(Mat4(1.0f), localScale_);
  if (Transform* p = parent()) m = p->localToWorld() * m;
  worldMatrix_ = m;
  matrixStamp_ = stamp;
  return m;
}

Vec3 Transform::position() const {
  if (Transform* p = parent()) return p->transformPoint(localPosition_);
  return localPosition_;
}

Quat Transform::rotation() const {
  Transform* p = parent();
  if (!p) return localRotation_;
  const std::uint64_t stamp = changeCount();
  if (stamp != rotationStamp_) {
    worldRotation_ = p->rotation() * localRotation_;
    rotationStamp_ = stamp;
  }
  return worldRotation_;
}

Vec3 Transform::lossyScale() const {
  if (Transform* p = parent()) return p->lossyScale() * localScale_;
  return localScale_;
}

void Transform::setPosition(Vec3 p) {
  if (Transform* par = parent()) {
    setLocalPosition(par->inverseTransformPoint(p));
  } else {
    setLocalPosition(p);
  }
}

void Transform::setRotation(Quat q) {
  if (Transform* par = parent()) {
    // Solves parent * local = q for the local rotation.
    setLocalRotation(glm::inverse(par->rotation()) * q);
  } else {
    setLocalRotation(q);
  }
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
  setPosition(p);
  setRotation(q);
}

void Transform::lookAt(Vec3 target, Vec3 up) {
  Vec3 dir = target - position();
  // A target at the pivot gives no direction, so the rotation stays as it is.
  if (glm::length(dir) < 1e-6f) return;
  setRotation(lookRotation(dir, up));
}

void Transform::rotate(Vec3 e) { setLocalRotation(localRotation_ * eulerDegrees(e)); }

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
  Quat r = angleAxisDegrees(degrees, axis);
  setPosition(point + r * (position() - point));
  setRotation(r * rotation());
}

// Counts of 3 here, 2 in the parent and 4 above it give 9; a setter call on one of them makes it
// 10 and outdates the caches.
std::uint64_t Transform::changeCount() const {
  std::uint64_t total = changes_;
  for (Transform* p = parent(); p; p = p->parent()) total += p->changes_;
  return total;
}

}  // namespace kart
