#pragma once
#include "platform/physics/collider.h"

namespace kart {

// A capsule along one local axis; a height below 2 x radius gives a sphere.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;   // total length, caps included
  int direction = 1;  // 0 x, 1 y, 2 z

  physics_detail::ShapeDesc shape() const override {
    physics_detail::ShapeDesc d;
    d.kind = physics_detail::ShapeDesc::Kind::Capsule;
    d.radius = radius;
    d.height = height;
    d.direction = direction;
    return d;
  }
  bool hasShape(const physics_detail::ShapeDesc& built) const override {
    return built.radius == radius && built.height == height && built.direction == direction;
  }
};

}  // namespace kart
