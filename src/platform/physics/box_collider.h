#pragma once
#include "platform/physics/collider.h"

namespace kart {

// A box around Collider::center, aligned with the object's axes.
class BoxCollider : public Collider {
 public:
  Vec3 size{1.0f};  // full edge lengths, local units

  physics_detail::ShapeDesc shape() const override {
    physics_detail::ShapeDesc d;
    d.kind = physics_detail::ShapeDesc::Kind::Box;
    d.size = size;
    return d;
  }
  bool hasShape(const physics_detail::ShapeDesc& built) const override { return built.size == size; }
};

}  // namespace kart
