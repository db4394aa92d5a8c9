#pragma once
// Turns the narrowphase manifolds after each step into enter/exit/begin events, once per
// contact rather than once per step. Internal to the physics library.
#include <btBulletDynamicsCommon.h>

#include <functional>
#include <vector>

#include "platform/core/ref.h"
#include "platform/physics/physics_slots.h"

namespace kart::physics_detail {

// One event for both sides of a pair; `a` has the lower registration id. For a collision,
// `point` is where the shapes meet and `normal` points toward `a`, both in world space.
struct ContactEvent {
  enum class Kind { TriggerExit, TriggerEnter, CollisionBegin };
  Kind kind = Kind::TriggerEnter;
  ColliderSlot* a = nullptr;
  ColliderSlot* b = nullptr;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
};

class ContactTracker {
 public:
  // Maps a manifold side and its child index to the collider it stands for, or nullptr.
  using Resolver = std::function<ColliderSlot*(const btCollisionObject*, int childIndex)>;

  // Compares this step's touching pairs with the last step's and appends the changes: exits,
  // then enters, then collision begins, each ordered by the pair's registration ids.
  void update(btDispatcher& dispatcher, const Resolver& resolve, std::vector<ContactEvent>& out);
  // Drops every pair of `slot` (it leaves the simulation); appends its trigger pairs as exits.
  void forget(const ColliderSlot* slot, std::vector<ContactEvent>& exits);
  void clear() {
    triggers_.clear();
    collisions_.clear();
  }

 private:
  struct Touch {
    ColliderSlot* a;  // lower id
    ColliderSlot* b;
    bool penetrating;
    btScalar depth;
    btVector3 point;
    btVector3 normalOnA;
  };
  struct Pair {
    ColliderSlot* a;
    ColliderSlot* b;
  };
  void diff(std::vector<Pair>& active, const std::vector<Touch>& now, bool trigger, std::vector<ContactEvent>& out);

  // Scratch lists kept from step to step, so that a step allocates nothing.
  std::vector<Touch> scratch_, triggerTouches_, solidTouches_;
  std::vector<Pair> nextPairs_;
  std::vector<ContactEvent> enters_;
  std::vector<Pair> triggers_;  // active pairs, sorted by (a->id, b->id)
  std::vector<Pair> collisions_;
};

}  // namespace kart::physics_detail
