#pragma once
#include "platform/physics/collider.h"

namespace kart {

// A sphere; a non-uniform scale uses its largest axis.
class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  physics_detail::ShapeDesc shape() const override {
    physics_detail::ShapeDesc d;
    d.kind = physics_detail::ShapeDesc::Kind::Sphere;
    d.radius = radius;
    return d;
  }
  bool hasShape(const physics_detail::ShapeDesc& built) const override { return built.radius == radius; }
};

}  // namespace kart
