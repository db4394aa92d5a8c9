#pragma once
// Finding the canisters a kart can pick up now: the children named "Gasoline" of the canister
// entries that are active (the entries take turns, and one is removed in the last lap).
#include <functional>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

namespace kart {

// The nearest canister to `from` (in the ground plane) among those `accept` takes, given the
// flat vector from `from` to the canister; null if there is none.
SceneObject* nearestCanister(const std::vector<Ref<SceneObject>>& entries, Vec3 from,
                             const std::function<bool(Vec3 to)>& accept = {});

}  // namespace kart
