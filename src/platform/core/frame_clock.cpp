/*
 * Turns steady-clock readings into capped frame times.
 */
#include "platform/core/frame_clock.h"

#include <algorithm>

namespace kart {

double RealClock::nextFrame() {
  auto now = std::chrono::steady_clock::now();
  if (!started_) {
    started_ = true;
    last_ = now;
    return 1.0 / 60.0;
  }
  double dt = std::chrono::duration<double>(now - last_).count();
  // A 2 s stall yields 0.25 at the default cap; the rest is dropped.
  last_ = now;
  return std::clamp(dt, 0.0, max_);
}

}  // namespace kart
