#pragma once
// The OpenGL renderer: draws the scene and the UI straight into the window when the render
// resolution is the window's or nearly (kScaledAreaLimit), else into an off-screen target of that
// size scaled to the window.
// Needs a current GL 3.3 core or GLES 3.0 context.
#include <memory>

#include "platform/render/renderer.h"

namespace kart {

class GlRenderer : public Renderer {
 public:
  // Loads the GL functions through `getProcAddress` and builds the shaders; null on failure.
  // `windowHasDepth`: the window's own frame buffer has a depth buffer to draw into.
  static std::unique_ptr<GlRenderer> create(void* (*getProcAddress)(const char*), bool windowHasDepth);
  // Whether a GL_RENDERER string names a rasteriser that runs on the CPU (Mesa's, SwiftShader).
  static bool isSoftwareRasteriser(const char* renderer);
  // A render size with at least this share of the window's pixels is drawn at the window's size.
  static constexpr double kScaledAreaLimit = 0.8;
  ~GlRenderer() override;

  void render(const World& world, RenderSize render, RenderSize window, double dt) override;
  bool readFrame(Image& out) override;
  bool capture(const World& world, const Camera& camera, const std::string& sprite, float aspect) override;
  bool captured(const std::string& sprite) const override;
  FrameStats stats() const override;
  void finish() override;

 private:
  GlRenderer();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kart
