#pragma once
#include "platform/physics/collider.h"

namespace kart {

// A static triangle mesh (track surfaces, walls). Even under a RigidBody it adds no mass: it
// stays a static shape that follows its object's transform.
class MeshCollider : public Collider {
 public:
  MeshPtr mesh;

  physics_detail::ShapeDesc shape() const override {
    physics_detail::ShapeDesc d;
    d.kind = physics_detail::ShapeDesc::Kind::Mesh;
    d.mesh = mesh;
    return d;
  }
  bool hasShape(const physics_detail::ShapeDesc& built) const override { return built.mesh == mesh; }
};

}  // namespace kart
