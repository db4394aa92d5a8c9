#include "platform/gl/gl_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/gl/gl_api.h"
#include "platform/gl/gl_glyph_pages.h"
#include "platform/gl/gl_mesh_cache.h"
#include "platform/gl/gl_scene_renderer.h"
#include "platform/gl/gl_texture_cache.h"
#include "platform/gl/gl_ui_renderer.h"
#include "platform/render/render_list.h"
#include "platform/text/font_library.h"
#include "platform/text/glyph_atlas.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_layout.h"

namespace kart {

bool GlRenderer::isSoftwareRasteriser(const char* renderer) {
  if (!renderer) return false;
  const std::string name(renderer);
  for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
    if (name.find(soft) != std::string::npos) return true;
  return false;
}

struct GlRenderer::Impl {
  FontLibrary fonts;
  GlyphAtlas atlas{fonts};
  GlTextureCache textures;
  GlMeshCache meshes;
  GlGlyphPages glyphs{atlas};
  GlSceneRenderer scene{textures, meshes, glyphs};
  GlUiRenderer ui{textures, glyphs};
  RenderList list;
  UiLayout layout;
  std::vector<ScreenBox> uiTexts;
  GLuint fbo = 0, colour = 0, depth = 0;
  RenderSize size;
  RenderSize window;  // at the last frame
  std::set<std::string> captures;
  bool windowHasDepth = false;
  bool direct = false;  // the last frame went straight into the window
  bool haveFrame = false;
  int frames = 0;
  double seconds = 0;
  // A driver that does not throttle at the buffer swap (SDL's offscreen driver, some phones)
  // would let unfinished frames queue up without bound, with their memory; a frame waits for
  // the one drawn two frames before it. A software rasteriser keeps each queued frame's binned
  // triangles in our own memory (more the more the frame draws) and has no separate chip to keep
  // busy, so there a frame waits for the one before it: the game's own work of a frame still runs
  // while the previous one is rasterised. The race's frame takes no longer; the menu's, whose
  // many small draws no longer overlap the previous frame, a little more (bench/menu/run.sh).
  std::array<GLsync, 2> inFlight{};
  std::size_t nextFence = 0;
  bool softwareRasteriser = false;

  void waitFor(GLsync& fence) {
    if (!fence) return;
    constexpr GLuint64 kOneSecond = 1000000000;  // a lost frame must not hang the game
    gl::ClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kOneSecond);
    gl::DeleteSync(fence);
    fence = nullptr;
  }
  void waitForEarlierFrames() {
    if (softwareRasteriser) waitFor(inFlight[(nextFence + 1) % inFlight.size()]);
    waitFor(inFlight[nextFence]);
  }
  void fenceThisFrame() {
    inFlight[nextFence] = gl::FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    nextFence = (nextFence + 1) % inFlight.size();
  }

  void resize(RenderSize s) {
    if (s == size && fbo) return;
    if (fbo) {
      gl::DeleteFramebuffers(1, &fbo);
      gl::DeleteRenderbuffers(1, &colour);
      gl::DeleteRenderbuffers(1, &depth);
    }
    size = s;
    gl::GenFramebuffers(1, &fbo);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl::GenRenderbuffers(1, &colour);
    gl::BindRenderbuffer(GL_RENDERBUFFER, colour);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, s.width, s.height);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    gl::GenRenderbuffers(1, &depth);
    gl::BindRenderbuffer(GL_RENDERBUFFER, depth);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, s.width, s.height);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      logLine("render", "the off-screen frame buffer is incomplete");
  }

  ~Impl() {
    if (fbo) {
      gl::DeleteFramebuffers(1, &fbo);
      gl::DeleteRenderbuffers(1, &colour);
      gl::DeleteRenderbuffers(1, &depth);
    }
  }
};

GlRenderer::GlRenderer() = default;
GlRenderer::~GlRenderer() {
  for (GLsync& fence : impl_->inFlight)
    if (fence) gl::DeleteSync(fence);
}

std::unique_ptr<GlRenderer> GlRenderer::create(void* (*getProcAddress)(const char*), bool windowHasDepth) {
  const char* missing = nullptr;
  if (!gl::load(getProcAddress, &missing)) {
    logLine("render", std::string("the GL context lacks ") + (missing ? missing : "functions"));
    return nullptr;
  }
  std::unique_ptr<GlRenderer> r(new GlRenderer());
  r->impl_ = std::make_unique<Impl>();
  r->impl_->windowHasDepth = windowHasDepth;
  r->impl_->softwareRasteriser = isSoftwareRasteriser(reinterpret_cast<const char*>(gl::GetString(GL_RENDERER)));
  if (r->impl_->fonts.loadSystemFonts() == 0)
    logLine("render", "no system font found (install fonts-dejavu-core); texts are not drawn");
  if (!r->impl_->scene.init() || !r->impl_->ui.init()) return nullptr;
  // Every program is built by now and none is built later. The hint lets the driver drop its
  // compiler's tables: Mesa keeps a library of GLSL's built-in functions, several MB, for as
  // long as a context may still compile. Optional in GL 3.3; a driver without it keeps them.
  using ReleaseShaderCompilerFn = void(APIENTRY*)();
  if (auto release = reinterpret_cast<ReleaseShaderCompilerFn>(getProcAddress("glReleaseShaderCompiler"))) release();
  return r;
}

void GlRenderer::render(const World& world, RenderSize render, RenderSize window, double dt) {
  Impl& m = *impl_;
  if (render.width <= 0 || render.height <= 0) return;
  m.seconds += dt;
  m.window = window;
  // Drawing straight into the window saves a full-screen copy, which a software rasteriser
  // feels; a lower render resolution needs its own target, scaled up at the end. That copy reads
  // the whole frame, so on a software rasteriser it waits for every pixel before the next frame
  // can be prepared: a size that saves less than a fifth of the pixels (the race's 95 % a side
  // saves a tenth) costs more that way than it saves, and is drawn at the window's size instead.
  // Canvases scale with the screen, so the UI's layout keeps its places either way.
  if (m.windowHasDepth && static_cast<double>(render.width) * render.height >=
                              kScaledAreaLimit * static_cast<double>(window.width) * window.height)
    render = window;
  m.direct = render == window && m.windowHasDepth;
  if (m.direct) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    m.size = render;
  } else {
    m.resize(render);
    gl::BindFramebuffer(GL_FRAMEBUFFER, m.fbo);
  }
  gl::Viewport(0, 0, render.width, render.height);
  m.list.gather(world);
  Vec2 size(static_cast<float>(render.width), static_cast<float>(render.height));
  // The UI is laid out first: markers in the world keep clear of its texts.
  m.layout.build(world, size);
  m.uiTexts.clear();
  for (const UiNode& n : m.layout.nodes()) {
    const UiText* t = n.object->getComponent<UiText>();
    if (!t || !t->enabled() || t->text.empty() || t->color.a < 0.05f) continue;
    ScreenBox box{Vec2(1e9f), Vec2(-1e9f)};
    for (Vec2 c : UiLayout::corners(n)) {
      box.min = glm::min(box.min, c);
      box.max = glm::max(box.max, c);
    }
    m.uiTexts.push_back(box);
  }
  // What needs no GL (the lists, the layout) is done while the earlier frame is still drawn.
  m.waitForEarlierFrames();
  m.scene.draw(m.list, size, static_cast<float>(dt), m.uiTexts);
  m.ui.draw(m.layout, m.seconds);
  if (!m.direct) {
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, m.fbo);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl::Viewport(0, 0, window.width, window.height);
    gl::BlitFramebuffer(0, 0, render.width, render.height, 0, 0, window.width, window.height, GL_COLOR_BUFFER_BIT,
                        GL_LINEAR);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  m.haveFrame = true;
  m.fenceThisFrame();
  // Buffers of meshes that went away are freed now and then, not every frame.
  if (++m.frames % 120 == 0) m.meshes.collect();
}

bool GlRenderer::readFrame(Image& out) {
  Impl& m = *impl_;
  if (!m.haveFrame) return false;
  out = Image(m.size.width, m.size.height);
  gl::BindFramebuffer(GL_READ_FRAMEBUFFER, m.direct ? 0 : m.fbo);  // the window's back buffer, before the swap
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, m.size.width, m.size.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  gl::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL rows run from the bottom; pictures from the top.
  std::size_t row = static_cast<std::size_t>(m.size.width) * 4;
  std::vector<std::uint8_t> tmp(row);
  for (int y = 0; y < m.size.height / 2; ++y) {
    std::uint8_t* a = out.rgba.data() + static_cast<std::size_t>(y) * row;
    std::uint8_t* b = out.rgba.data() + static_cast<std::size_t>(m.size.height - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;  // the frame is opaque
  return true;
}

bool GlRenderer::capture(const World& world, const Camera& camera, const std::string& sprite, float aspect) {
  Impl& m = *impl_;
  if (m.window.width <= 0 || m.window.height <= 0 || sprite.empty() || !(aspect > 0.01f && aspect < 100)) return false;
  // Within what every GL ES 3 device can draw into; a larger window's picture is scaled up.
  constexpr int kLargest = 4096;
  double width = std::max<double>(m.window.width, m.window.height * aspect), height = width / aspect;
  const double fit = std::min(1.0, kLargest / std::max(width, height));
  const RenderSize s{std::max(1, static_cast<int>(std::lround(width * fit))), std::max(1, static_cast<int>(std::lround(height * fit)))};
  GLint previousTexture = 0;
  gl::GetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
  // Drawn into buffers of its own, so the frame being shown and the scaled target stay as they are.
  GLuint target[2] = {}, buffers[2] = {}, texture = 0;
  gl::GenFramebuffers(2, target);
  gl::GenRenderbuffers(2, buffers);
  gl::BindFramebuffer(GL_FRAMEBUFFER, target[0]);
  gl::BindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
  gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, s.width, s.height);
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
  gl::BindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
  gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, s.width, s.height);
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
  gl::GenTextures(1, &texture);
  gl::BindTexture(GL_TEXTURE_2D, texture);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s.width, s.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Shown at about its own size: no mip levels to make.
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::BindFramebuffer(GL_FRAMEBUFFER, target[1]);
  gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  bool complete = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  gl::BindFramebuffer(GL_FRAMEBUFFER, target[0]);
  complete = complete && gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    gl::Viewport(0, 0, s.width, s.height);
    m.list.gather(world);
    m.list.camera = &camera;
    m.scene.draw(m.list, Vec2(static_cast<float>(s.width), static_cast<float>(s.height)), 0.0f);
    // GL's rows run from the bottom and a picture's from the top: the copy turns it over.
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, target[0]);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, target[1]);
    gl::BlitFramebuffer(0, 0, s.width, s.height, 0, s.height, s.width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  } else {
    logLine("render", "a capture's frame buffer is incomplete");
  }
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::DeleteFramebuffers(2, target);
  gl::DeleteRenderbuffers(2, buffers);
  gl::BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
  if (!complete) {
    gl::DeleteTextures(1, &texture);
    return false;
  }
  m.textures.adoptSprite(sprite, texture);
  m.captures.insert(sprite);
  return true;
}

bool GlRenderer::captured(const std::string& sprite) const { return impl_->captures.count(sprite) > 0; }

FrameStats GlRenderer::stats() const {
  const SceneStats& s = impl_->scene.stats();
  return FrameStats{s.drawn, s.culled, s.drawCalls, s.particles, impl_->ui.drawCalls()};
}

void GlRenderer::finish() { gl::Finish(); }

}  // namespace kart
