#pragma once
#include "platform/physics/collider.h"

namespace kart {

// A static height field; the object's position is the (0, 0) corner of the data, as for the
// Terrain renderer. Collider::center shifts it.
class TerrainCollider : public Collider {
 public:
  TerrainDataPtr data;

  physics_detail::ShapeDesc shape() const override {
    physics_detail::ShapeDesc d;
    d.kind = physics_detail::ShapeDesc::Kind::Terrain;
    d.terrain = data;
    return d;
  }
  bool hasShape(const physics_detail::ShapeDesc& built) const override { return built.terrain == data; }
};

}  // namespace kart
