#pragma once
// Turns SDL events into the world's input: pointers (mouse and fingers) through the UI router,
// keys and gamepads through the drive controls, tilt from the accelerometer (or Q/E on machines
// without one), the back key, typed text for the focused input field, and app focus.
#include <memory>

#include "platform/core/math.h"
#include "platform/ui/drive_controls.h"

union SDL_Event;

namespace kart {

class World;
class UiRouter;

class SdlInput {
 public:
  // "Mouse X" per window pixel moved: one unit per ten pixels; components that turn things by
  // dragging are tuned in this unit.
  static constexpr float kMouseXPerPixel = 0.1f;

  SdlInput(World& world, UiRouter& router, DriveControlTable driveControls);
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Sizes for mapping window points to render pixels: the window in SDL's points, the frame in
  // render pixels.
  void setSizes(Vec2 windowPoints, Vec2 renderPixels);
  void beginFrame();
  // Returns false for SDL_QUIT (the world has been asked to quit).
  bool handle(const SDL_Event& event);
  void endFrame(double dt);
  // Rumbles the open gamepads (the device's vibration, on machines without haptics).
  void rumbleGamepads();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kart
