#pragma once
// The ghost of the best race: a see-through copy of the kart that drives the best finished race
// beside the player, and the split at each checkpoint passed in order, shown for a moment under
// the race clock ("-1.24" ahead of the best, "+0.80" behind). The ghost only reads the race: it
// has no collider and no shadow and is not part of the physics, so the race comes out the same
// with it or without it. The splits are measured whether or not the ghost is shown.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_elements.h"

namespace kart {

struct BestRace;
class RaceState;

class GhostKart : public Component {
 public:
  Ref<SceneObject> model;  // the see-through kart, shown only while there is a best race to drive
  Ref<UiText> split;       // under the race clock
  static constexpr double kSplitSeconds = 2.5;  // how long a split stays, in game time
  static constexpr Color kAhead{0.35f, 1, 0.4f, 1};
  static constexpr Color kBehind{1, 0.38f, 0.32f, 1};
  // Nearer than this to the player's kart the ghost is not drawn: inside it, it only muddles it.
  static constexpr float kHiddenWithin = 2.5f;

  // The latest split in seconds, negative when ahead of the best race; none before the first.
  std::optional<double> lastSplit;

  // First frame: finds the best race (a world service) and reads the ghost setting.
  void start() override;
  // Every frame: the ghost's pose at the race clock, and a new split at each checkpoint.
  void update() override;

  // "-1.24", "+0.80": the sign always, two decimals.
  static std::string splitText(double seconds);

 private:
  const BestRace* best_ = nullptr;
  Ref<SceneObject> kart_;
  bool shown_ = true;
  std::int32_t seenPasses_ = 0;
  double splitLeft_ = 0;
};

}  // namespace kart
