#pragma once
#include "platform/core/math.h"

namespace kart {

class Collider;
class SceneObject;

// A collision reported once when two solid colliders begin to touch.
struct Collision {
  Collider* collider = nullptr;  // the other side's collider
  SceneObject* other = nullptr;  // the other collider's object
  Vec3 point{0.0f};              // a contact point in world space
  Vec3 normal{0.0f};             // contact normal, pointing toward the receiver
  Vec3 relativeVelocity{0.0f};   // velocity of the receiver relative to the other side, units/s
};

// A finger or mouse press, drag or release on a control or a collider.
struct PointerEvent {
  int pointerId = 0;     // finger index, or 0 for the mouse
  Vec2 position{0.0f};   // screen pixels, origin bottom-left
  Vec2 delta{0.0f};      // movement since the previous event of this pointer, pixels
};

}  // namespace kart
