/*
 * Converts between Euler degrees and quaternions and builds look rotations, with fallbacks where
 * the usual formula breaks down.
 */
#include "platform/core/math.h"

#include <cmath>

namespace kart {

Quat angleAxisDegrees(float degrees, Vec3 axis) {
  return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quat eulerDegrees(float x, float y, float z) {
  return angleAxisDegrees(y, {0, 1, 0}) * angleAxisDegrees(x, {1, 0, 0}) * angleAxisDegrees(z, {0, 0, 1});
}

Vec3 toEulerDegrees(Quat q) {
  // Decompose R = Ry * Rx * Rz. With m = mat3(q): m[2][1] = -sin(x).
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // Rounding can push the sine just past 1, where asin would return NaN.
  float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put the whole remaining turn into y.
    y = std::atan2(-m[0][2], m[0][0]);
    // At x = 90 only y - z can be recovered: (90, 50, 20) comes back as (90, 30, 0).
    z = 0;
  }
  auto wrap = [](float r) {
    float d = glm::degrees(r);
    d = std::fmod(d, 360.0f);
    return d < 0 ? d + 360.0f : d;
  };
  return {wrap(x), wrap(y), wrap(z)};
}

Quat normalizedQuat(float x, float y, float z, float w) {
  return glm::normalize(Quat(w, x, y, z));
}

Quat lookRotation(Vec3 direction, Vec3 up) {
  // Normalising a zero direction would divide by zero.
  if (glm::length(direction) < 1e-6f) return identityRotation();
  Vec3 f = glm::normalize(direction);
  // Looking straight up leaves no sideways axis from the default hint, so +z replaces it.
  Vec3 u = glm::length(glm::cross(up, f)) < 1e-6f ? Vec3(0, 0, 1) : up;
  return glm::quatLookAtLH(f, u);
}

}  // namespace kart
