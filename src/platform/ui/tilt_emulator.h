#pragma once
// Device tilt as the game reads it: acceleration in g along the screen's axes (x right, y up,
// z out of the screen), -1 on z when the phone lies flat, screen up.
#include "platform/core/math.h"

namespace kart {

enum class ScreenOrientation { Portrait, PortraitFlipped, Landscape, LandscapeFlipped };

// From an accelerometer in m/s^2 along the device's natural (portrait) axes, which reads +9.8
// on z lying flat (the support force), to g along the current screen's axes. Landscape is the
// device turned with its right edge up.
Vec3 accelerationInG(Vec3 sensorMs2, ScreenOrientation orientation);

// Tilt for machines without an accelerometer: two keys lean the device left or right, eased so
// that steering by tilt feels like a phone being turned.
class TiltEmulator {
 public:
  static constexpr float kMaxLean = 0.6f;  // g along x at full lean (about 37 degrees)
  static constexpr float kLeanPerSecond = 3.0f;

  void setKeys(bool left, bool right) {
    left_ = left;
    right_ = right;
  }
  // Advances by dt seconds and returns the acceleration for this frame.
  Vec3 update(double dt);
  float lean() const { return lean_; }

 private:
  bool left_ = false, right_ = false;
  float lean_ = 0;
};

}  // namespace kart
