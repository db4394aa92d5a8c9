/*
 * Scans the active entries' children for the closest acceptable canister, keeping the best one
 * found so far.
 */
#include "race/canisters.h"

#include <limits>

namespace kart {

SceneObject* nearestCanister(const std::vector<Ref<SceneObject>>& entries, Vec3 from,
                             const std::function<bool(Vec3 to)>& accept) {
  SceneObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (const Ref<SceneObject>& entry : entries) {
    SceneObject* e = entry.get();
    if (!e || e->isRemoved() || !e->activeInHierarchy()) continue;
    // The entry is active in the hierarchy here, so activeSelf is enough for its children.
    for (std::size_t c = 0; c < e->childCount(); ++c) {
      SceneObject& can = e->child(c);
      if (can.name() != "Gasoline" || !can.activeSelf()) continue;
      Vec3 to = can.transform().position() - from;
      to.y = 0;
      const float d = glm::length(to);
      // The filter runs only for a canister nearer than the best so far, and on a tie the earlier
      // one stays.
      if (d < bestDistance && (!accept || accept(to))) best = &can, bestDistance = d;
    }
  }
  return best;
}

}  // namespace kart
