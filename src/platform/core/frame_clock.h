#pragma once
#include <chrono>

namespace kart {

// Where frame times come from: fixed for tests and headless runs, the wall clock for play.
class FrameClock {
 public:
  virtual ~FrameClock() = default;
  // Seconds since the previous call (the first call returns the nominal frame time).
  virtual double nextFrame() = 0;
};

class FixedClock : public FrameClock {
 public:
  explicit FixedClock(double frameSeconds = 1.0 / 60.0) : frame_(frameSeconds) {}
  double nextFrame() override { return frame_; }
  void setFrameSeconds(double s) { frame_ = s; }

 private:
  double frame_;
};

class RealClock : public FrameClock {
 public:
  // A frame is capped at `maxFrame` seconds so that a stall does not jump the game ahead.
  explicit RealClock(double maxFrame = 0.25) : max_(maxFrame) {}
  double nextFrame() override;

 private:
  double max_;
  bool started_ = false;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace kart
