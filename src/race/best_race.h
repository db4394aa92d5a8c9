#pragma once
// The best finished race on record, as the ghost drives it and the splits measure against it.
// The app fills it from the best-race file beside the store and puts it in the world as a
// service; a race without one (the first race, a replay) has no ghost.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/math.h"

namespace kart {

struct GhostPose {
  Vec3 position{0.0f};
  Quat rotation{1, 0, 0, 0};
};

struct BestRace {
  std::optional<std::int32_t> clock;     // race clock of the finished race, in physics steps
  std::vector<std::int32_t> passClocks;  // the clock at each checkpoint passed in order
  // The kart's pose every `poseEvery` steps of race clock: poses[i] at clock i * poseEvery.
  std::int32_t poseEvery = 20;
  std::vector<GhostPose> poses;

  // The kart's pose at a race clock (in steps, with a fraction), between the recorded poses;
  // none past the end of the race.
  std::optional<GhostPose> poseAt(double clock) const;
};

}  // namespace kart
