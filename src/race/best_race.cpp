#include "race/best_race.h"

#include <cmath>

namespace kart {

std::optional<GhostPose> BestRace::poseAt(double clock) const {
  if (poses.empty() || poseEvery <= 0 || clock < 0) return std::nullopt;
  const double at = clock / poseEvery;
  const auto i = static_cast<std::size_t>(std::floor(at));
  if (i + 1 >= poses.size()) {
    if (i + 1 == poses.size() && at == static_cast<double>(i)) return poses.back();
    return std::nullopt;
  }
  const auto t = static_cast<float>(at - static_cast<double>(i));
  // Catmull-Rom through the neighbours: poses are far apart at speed, and a straight line
  // between them would cut every bend.
  const Vec3 p0 = poses[i == 0 ? 0 : i - 1].position, p1 = poses[i].position, p2 = poses[i + 1].position;
  const Vec3 p3 = poses[i + 2 < poses.size() ? i + 2 : i + 1].position;
  const float t2 = t * t, t3 = t2 * t;
  GhostPose p;
  p.position = 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                       (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
  p.rotation = glm::slerp(poses[i].rotation, poses[i + 1].rotation, t);
  return p;
}

}  // namespace kart
