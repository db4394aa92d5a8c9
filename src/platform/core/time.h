#pragma once
#include <cstdint>

namespace kart {

// Frame and game time of the world. Game time advances by the scaled frame time and is kept in
// integer microseconds so that sums of waits are exact.
struct Time {
  static constexpr int kPhysicsStepsPerSecond = 50;  // of scaled time
  static constexpr int kPhysicsStepsPerMinute = 60 * kPhysicsStepsPerSecond;
  static constexpr std::int64_t kPhysicsStepMicros = 1000000 / kPhysicsStepsPerSecond;
  static constexpr double kPhysicsStep = 1.0 / kPhysicsStepsPerSecond;  // seconds
  // A frame that stalls (a debugger, a slow load) runs at most this many steps; the rest of its
  // time is dropped from physics, so the simulation never runs seconds at once to catch up.
  static constexpr int kMaxPhysicsStepsPerFrame = 25;

  double deltaTime = 0;          // scaled seconds of the current frame (0 while time scale is 0)
  double unscaledDeltaTime = 0;  // seconds of the current frame
  double timeScale = 1;
  std::int64_t gameMicros = 0;      // scaled time since the world began
  std::int64_t unscaledMicros = 0;  // real frame time since the world began
  std::uint64_t frame = 0;          // frames begun so far; the current frame's number
  std::uint64_t physicsSteps = 0;   // physics steps run so far
  std::int64_t accumulatorMicros = 0;
  bool inPhysicsStep = false;  // true while fixedUpdate() hooks and the world step run

  double gameSeconds() const { return static_cast<double>(gameMicros) * 1e-6; }
  // Inside a physics step the step length, else the frame time, as platforms report it.
  double dt() const { return inPhysicsStep ? kPhysicsStep : deltaTime; }
};

}  // namespace kart
