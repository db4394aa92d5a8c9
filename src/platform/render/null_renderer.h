#pragma once
#include "platform/render/renderer.h"

namespace kart {

// A renderer for runs without a GPU: counts the frames it was asked for.
class NullRenderer : public Renderer {
 public:
  void render(const World&, RenderSize, RenderSize, double) override { ++frames; }
  bool readFrame(Image&) override { return false; }
  int frames = 0;
};

}  // namespace kart
