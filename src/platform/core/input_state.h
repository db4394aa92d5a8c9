#pragma once
#include <string>

#include "platform/core/math.h"

namespace kart {

// What the device reports this frame. Backends write it in the event phase; headless runs and
// tests set it directly.
struct InputState {
  Vec3 acceleration{0.0f, 0.0f, -1.0f};  // device acceleration in g (flat, screen up)
  Vec2 pointerPosition{0.0f};            // pixels, origin bottom-left
  bool pointerHeld = false;
  float mouseX = 0;           // horizontal pointer movement this frame ("Mouse X"), in 1/20 s of screen
  bool backPressed = false;   // the back key (Escape) went down this frame
  std::string systemLanguage = "English";
};

}  // namespace kart
