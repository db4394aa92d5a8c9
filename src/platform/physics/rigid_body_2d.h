#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace kart {

// A kinematic marker on a plane (the mini-map dot): movePosition sets where the object's x and
// y go at the next physics step. Needs no PhysicsWorld; nothing collides with it.
class RigidBody2D : public Component {
 public:
  void movePosition(Vec2 p);
  // The object's world x and y.
  Vec2 position() const;

  void fixedUpdate() override;

 private:
  Vec2 target_{0.0f};
  bool pending_ = false;
};

}  // namespace kart
