#pragma once
#include <cstdint>

#include "platform/core/math.h"

namespace kart {

class SceneObject;

// Position, rotation and scale of a scene object relative to its parent.
// World values are derived through the parent chain and kept until a setter of this transform
// or of an ancestor's runs, so that repeated queries in a frame cost a chain walk, not a chain
// of matrix products.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& object() const { return *owner_; }
  Transform* parent() const;

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void setLocalPosition(Vec3 p);
  void setLocalRotation(Quat q);
  void setLocalScale(Vec3 s);
  Vec3 localEulerAngles() const { return toEulerDegrees(localRotation_); }
  void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(eulerDegrees(degrees)); }

  Vec3 position() const;
  Quat rotation() const;
  void setPosition(Vec3 p);
  void setRotation(Quat q);
  void setPositionAndRotation(Vec3 p, Quat q);
  Vec3 eulerAngles() const { return toEulerDegrees(rotation()); }
  // Scale of the whole chain, per axis (rotated scales are approximated, as platforms do).
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

  // Turns so that forward points at `target` (world space), keeping `up` as the up hint.
  void lookAt(Vec3 target, Vec3 up = Vec3(0, 1, 0));
  // Rotates about the object's own axes by Euler angles in degrees.
  void rotate(Vec3 eulerDegreesSelf);
  // Rotates about a world axis through the object's pivot.
  void rotateAround(Vec3 point, Vec3 axis, float degrees);
  void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }

  Mat4 localToWorld() const;
  Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
  Vec3 transformPoint(Vec3 local) const { return Vec3(localToWorld() * Vec4(local, 1)); }
  Vec3 inverseTransformPoint(Vec3 world) const { return Vec3(worldToLocal() * Vec4(world, 1)); }
  Vec3 transformDirection(Vec3 local) const { return rotation() * local; }

  // Counts changes made through the setters of this transform or any ancestor's, and moves to
  // a new parent, so that a backend (physics, renderer) can tell a teleport from its own writes.
  std::uint64_t changeCount() const;
  std::uint64_t ownChangeCount() const { return changes_; }

 private:
  friend class SceneObject;
  // The object was put under another parent: its world pose and its descendants' changed.
  void parentChanged() { ++changes_; }

  // The sum of the counts along the chain only grows, so an equal sum means nothing changed.
  static constexpr std::uint64_t kNotCached = ~std::uint64_t{0};

  SceneObject* owner_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_ = identityRotation();
  Vec3 localScale_{1.0f};
  std::uint64_t changes_ = 0;
  mutable std::uint64_t matrixStamp_ = kNotCached;  // changeCount() when worldMatrix_ was made
  mutable std::uint64_t rotationStamp_ = kNotCached;
  mutable Mat4 worldMatrix_{1.0f};
  mutable Quat worldRotation_ = identityRotation();
};

}  // namespace kart
