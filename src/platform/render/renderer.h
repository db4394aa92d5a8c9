#pragma once
// The drawing service: turns the world's render components and UI into a frame. The GL backend
// draws into a window; the null backend (null_renderer.h) only counts frames.
#include <string>

#include "platform/render/image.h"

namespace kart {

class Camera;
class World;
class UiLayout;

struct RenderSize {
  int width = 0;
  int height = 0;
  bool operator==(const RenderSize&) const = default;
};

struct FrameStats {
  int meshesDrawn = 0;
  int meshesCulled = 0;
  int meshDrawCalls = 0;
  int particles = 0;
  int uiDrawCalls = 0;
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  // Draws the frame at `render` size and shows it scaled to the `window` size.
  virtual void render(const World& world, RenderSize render, RenderSize window, double dt) = 0;
  // The last frame as drawn (before scaling), rows from the top; false if there is none.
  virtual bool readFrame(Image& out) = 0;
  // Draws the world alone, without its UI, as `camera` sees it (enabled or not), into a picture
  // of `aspect` (width over height) just large enough to cover the window as it was at the last
  // frame, pixel for pixel; UI images and world sprites named `sprite` then show that picture
  // instead of the registered one, for as long as the renderer lives. False where nothing can be
  // drawn (the headless renderer, before the first frame).
  virtual bool capture(const World& /*world*/, const Camera& /*camera*/, const std::string& /*sprite*/, float /*aspect*/) {
    return false;
  }
  // Whether `sprite` shows a capture.
  virtual bool captured(const std::string& /*sprite*/) const { return false; }
  virtual FrameStats stats() const { return {}; }
  // Lets a finished frame reach the screen before the next starts (benchmarks).
  virtual void finish() {}
};

}  // namespace kart
