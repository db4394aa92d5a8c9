#pragma once
// The wall clock in whole milliseconds: each frame time is rounded, and what rounding took off
// or added is carried into the next frame, so game time never strays half a millisecond from the
// wall. Whole milliseconds repeat from frame to frame, so a race's recording keeps its frame
// times in a fraction of a byte each, and plays them back exactly.
#include <cmath>
#include <memory>

#include "platform/core/frame_clock.h"

namespace kart {

class MillisecondClock : public FrameClock {
 public:
  explicit MillisecondClock(std::unique_ptr<FrameClock> wall) : wall_(std::move(wall)) {}
  double nextFrame() override {
    carry_ += wall_->nextFrame();
    const double ms = std::max(0.0, std::round(carry_ * 1000));
    carry_ -= ms / 1000;
    return ms / 1000;
  }

 private:
  std::unique_ptr<FrameClock> wall_;
  double carry_ = 0;
};

}  // namespace kart
