/*
 * Reduces Bullet's contact manifolds to one touch per collider pair, then compares those touches
 * with the pairs still active from the last step. Trigger pairs and solid pairs are kept in
 * separate lists. Both the active lists and the new touches are sorted by registration id, which
 * lets one linear merge find what began, stayed or ended. Removing a collider goes through a
 * separate path that drops its pairs between steps.
 */
#include "platform/physics/contact_tracker.h"

#include <algorithm>

namespace kart::physics_detail {

namespace {

// Compares ids rather than pointers, so event order does not depend on where slots were allocated.
bool before(const ColliderSlot* a0, const ColliderSlot* b0, const ColliderSlot* a1, const ColliderSlot* b1) {
  return a0->id != a1->id ? a0->id < a1->id : b0->id < b1->id;
}

Vec3 toVec(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}

}  // namespace

void ContactTracker::update(btDispatcher& dispatcher, const Resolver& resolve, std::vector<ContactEvent>& out) {
  scratch_.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const int points = manifold->getNumContacts();
    if (points == 0) continue;
    for (int p = 0; p < points; ++p) {
      const btManifoldPoint& pt = manifold->getContactPoint(p);
      ColliderSlot* c0 = resolve(manifold->getBody0(), pt.m_index0);
      ColliderSlot* c1 = resolve(manifold->getBody1(), pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      // Two shapes moving with one body never count as touching each other.
      if (c0->body && c0->body == c1->body) continue;
      Touch t{c0,
              c1,
              pt.getDistance() <= 0,
              pt.getDistance(),
              (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f,
              pt.m_normalWorldOnB};
      // Bullet may report a pair in either order; putting the lower id first gives both orders one
      // key. The normal is flipped with the swap so that it still points toward a.
      if (c1->id < c0->id) {
        std::swap(t.a, t.b);
        t.normalOnA = -t.normalOnA;
      }
      scratch_.push_back(t);
    }
  }
  // One entry per pair: the deepest point stands for the contact.
  std::sort(scratch_.begin(), scratch_.end(), [](const Touch& x, const Touch& y) {
    // Depth is a signed distance, negative when overlapping, so -0.02 sorts before 0.01 and the
    // deepest point leads its pair's run.
    if (x.a != y.a || x.b != y.b) return before(x.a, x.b, y.a, y.b);
    return x.depth < y.depth;
  });
  std::vector<Touch>& triggers = triggerTouches_;
  std::vector<Touch>& solids = solidTouches_;
  triggers.clear();
  solids.clear();
  for (std::size_t i = 0; i < scratch_.size(); ++i) {
    Touch t = scratch_[i];
    if (i > 0 && scratch_[i - 1].a == t.a && scratch_[i - 1].b == t.b) continue;
    for (std::size_t j = i + 1; j < scratch_.size() && scratch_[j].a == t.a && scratch_[j].b == t.b; ++j)
      t.penetrating = t.penetrating || scratch_[j].penetrating;
    (t.a->trigger || t.b->trigger ? triggers : solids).push_back(t);
  }
  diff(triggers_, triggers, true, out);
  diff(collisions_, solids, false, out);
}

// A pair becomes active when its shapes actually overlap (distance <= 0), and stays active while
// Bullet keeps any point for it (within its contact threshold), so a resting or grazing contact
// does not flicker between enter and exit.
void ContactTracker::diff(std::vector<Pair>& active, const std::vector<Touch>& now, bool trigger,
                          std::vector<ContactEvent>& out) {
  std::vector<Pair>& next = nextPairs_;
  std::vector<ContactEvent>& enters = enters_;
  next.clear();
  enters.clear();
  std::size_t i = 0, j = 0;
  while (i < active.size() || j < now.size()) {
    // With active pairs (1,2), (1,5) and touches (1,3), (1,5), the merge ends (1,2), considers
    // (1,3) as new and keeps (1,5). When neither flag is set, both lists are at the same pair.
    bool takeOld = j == now.size() || (i < active.size() && before(active[i].a, active[i].b, now[j].a, now[j].b));
    bool takeNew = i == active.size() || (j < now.size() && before(now[j].a, now[j].b, active[i].a, active[i].b));
    if (takeOld) {
      if (trigger) out.push_back({ContactEvent::Kind::TriggerExit, active[i].a, active[i].b});
      ++i;
    } else if (takeNew) {
      const Touch& t = now[j];
      // A new pair that is only near is not stored, so it counts as new again next step and can
      // still begin once it overlaps.
      if (t.penetrating) {
        next.push_back({t.a, t.b});
        enters.push_back({trigger ? ContactEvent::Kind::TriggerEnter : ContactEvent::Kind::CollisionBegin, t.a, t.b,
                          toVec(t.point), toVec(t.normalOnA)});
      }
      ++j;
    } else {
      next.push_back(active[i]);
      ++i;
      ++j;
    }
  }
  // The merge filled next in id order, so the swapped-in list is already sorted for the following
  // step.
  active.swap(next);
  out.insert(out.end(), enters.begin(), enters.end());
}

void ContactTracker::forget(const ColliderSlot* slot, std::vector<ContactEvent>& exits) {
  auto involves = [slot](const Pair& p) { return p.a == slot || p.b == slot; };
  // Solid pairs have no exit event and are dropped silently. If the slot is still touching at a
  // later update, its pairs begin afresh.
  for (const Pair& p : triggers_)
    if (involves(p)) exits.push_back({ContactEvent::Kind::TriggerExit, p.a, p.b});
  std::erase_if(triggers_, involves);
  std::erase_if(collisions_, involves);
}

}  // namespace kart::physics_detail
