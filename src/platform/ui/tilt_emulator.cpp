#include "platform/ui/tilt_emulator.h"

#include <algorithm>
#include <cmath>

namespace kart {

namespace {
constexpr float kStandardGravity = 9.80665f;
}

Vec3 accelerationInG(Vec3 s, ScreenOrientation o) {
  // The support force points away from the ground; the game wants gravity's direction.
  Vec3 g = -s / kStandardGravity;
  switch (o) {
    case ScreenOrientation::Portrait: return g;
    case ScreenOrientation::PortraitFlipped: return Vec3(-g.x, -g.y, g.z);
    // Right edge up: the screen's right is the device's -y, the screen's up the device's +x.
    case ScreenOrientation::Landscape: return Vec3(-g.y, g.x, g.z);
    case ScreenOrientation::LandscapeFlipped: return Vec3(g.y, -g.x, g.z);
  }
  return g;
}

Vec3 TiltEmulator::update(double dt) {
  float target = (right_ ? kMaxLean : 0.0f) - (left_ ? kMaxLean : 0.0f);
  float step = kLeanPerSecond * static_cast<float>(dt) * kMaxLean;
  lean_ = lean_ < target ? std::min(lean_ + step, target) : std::max(lean_ - step, target);
  return Vec3(lean_, 0.0f, -std::sqrt(1.0f - lean_ * lean_));
}

}  // namespace kart
