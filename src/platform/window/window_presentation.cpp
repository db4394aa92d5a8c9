/*
 * Brings up SDL video, a GL context, the renderer, sound, device and input in that order, and ties
 * them to the world's frame loop. open() builds everything and registers it with the world last;
 * from then on the world calls processEvents() to feed input and draw() to render, update the
 * sound and swap. All of it shares one Impl, whose sizes are refreshed in both calls. The
 * destructor first detaches from the world, then tears the parts down while the GL context they
 * depend on still exists.
 */
#include "platform/window/window_presentation.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/audio/null_audio.h"
#include "platform/audio/openal_audio.h"
#include "platform/core/log.h"
#include "platform/input/sdl_input.h"
#include "platform/gl/gl_renderer.h"
#include "platform/ui/ui_router.h"
#include "platform/window/png_writer.h"
#include "platform/window/sdl_device.h"

namespace kart {

namespace {

bool isOffscreen() {
  const char* d = SDL_GetCurrentVideoDriver();
  return d && std::strcmp(d, "offscreen") == 0;
}

// Tells a driver the user asked for from one SDL settled on by itself, which isOffscreen() alone
// cannot; open() treats the two differently.
bool offscreenRequested() {
  const char* e = std::getenv("SDL_VIDEODRIVER");
  return e && std::strcmp(e, "offscreen") == 0;
}

// A variable that is set but empty counts as not set.
bool envSet(const char* name) {
  const char* e = std::getenv(name);
  return e && *e;
}

// No X or Wayland display named and no driver chosen: probing them would only fail, and the
// Wayland client library says so on the console.
bool noDisplay() {
#if defined(__linux__) && !defined(__ANDROID__)
  return !envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY") && !envSet("SDL_VIDEODRIVER");
#else
  return false;
#endif
}

// Plain handles that free nothing themselves; both are null when no surface could be made.
struct Surface {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
};

// A GL 3.3 core context, or else GLES 3.0 (phones, some embedded Linux).
Surface createSurface(const WindowOptions& o, bool hidden) {
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (hidden) flags |= SDL_WINDOW_HIDDEN;
  const int profiles[2][3] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0}};
  for (const auto& p : profiles) {
    // The attributes must be set before the window is created, because SDL chooses the window's
    // pixel format from them. That is also why a failed context takes its window with it and the
    // next profile starts with a new one.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, p[0]);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, p[1]);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, p[2]);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Surface s;
    s.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!s.window) continue;
    s.context = SDL_GL_CreateContext(s.window);
    if (s.context) return s;
    SDL_DestroyWindow(s.window);
  }
  return {};
}

}  // namespace

struct WindowPresentation::Impl {
  World* world = nullptr;
  WindowOptions options;
  Surface surface;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<AudioBackend> audio;
  std::unique_ptr<SdlDevice> device;
  std::unique_ptr<UiRouter> router;
  std::unique_ptr<SdlInput> input;
  bool screenshotWritten = false;
  RenderSize drawable, renderSize;

  // Needs device and input to exist. The drawable is in pixels and the window in screen units: on
  // a display scaled by two, a 1280x720 window can have a 2560x1440 drawable. The device hears the
  // drawable size first, since its render size may follow it, and only then is the render size
  // read. The lower bound of 1 keeps a zero size away from the renderer.
  void updateSizes() {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GL_GetDrawableSize(surface.window, &w, &h);
    SDL_GetWindowSize(surface.window, &pw, &ph);
    drawable = {std::max(w, 1), std::max(h, 1)};
    device->setScreenSize(drawable.width, drawable.height);
    renderSize = {std::max(device->renderWidth, 1), std::max(device->renderHeight, 1)};
    input->setSizes(Vec2(static_cast<float>(pw), static_cast<float>(ph)),
                    Vec2(static_cast<float>(renderSize.width), static_cast<float>(renderSize.height)));
  }
};

WindowPresentation::WindowPresentation() : impl_(std::make_unique<Impl>()) {}

std::unique_ptr<WindowPresentation> WindowPresentation::open(World& world, const WindowOptions& options,
                                                             WindowFailure* failure) {
  // Callers build the message, SDL_GetError() included, before this runs, so the SDL_Quit() here
  // cannot wipe the reason.
  auto fail = [&](WindowFailure f, const std::string& why) {
    if (failure) *failure = f;
    logLine(LogLevel::Error, "window", why);
    SDL_Quit();
    return nullptr;
  };
  if (failure) *failure = WindowFailure::None;
  bool screenshot = !options.screenshotPath.empty();
  SDL_SetHint(SDL_HINT_APP_NAME, options.title.c_str());
  // On a phone the game runs in landscape, either way up; desktops ignore the hint.
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  // Android's back key reaches the game (as SDL's AC_BACK, read like Escape) instead of ending the
  // activity.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // The hint has to be in place before SDL_Init, which is where the video driver is chosen.
  if (screenshot && noDisplay()) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  bool video = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  Surface surface = video ? createSurface(options, screenshot) : Surface{};
  if (!surface.context && screenshot && !isOffscreen()) {
    // No display (or no GL on it): draw the screenshot off-screen instead.
    SDL_Quit();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    video = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    surface = video ? createSurface(options, true) : Surface{};
  }
  if (!video) return fail(WindowFailure::NoVideo, std::string("no video: ") + SDL_GetError());
  if (!surface.context) return fail(WindowFailure::NoContext, std::string("no OpenGL 3.3 or GLES 3.0 context: ") + SDL_GetError());
  // Playing off-screen would run a game nobody can see, so it is refused unless SDL_VIDEODRIVER
  // asked for that driver by name.
  if (!screenshot && isOffscreen() && !offscreenRequested()) {
    SDL_GL_DeleteContext(surface.context);
    SDL_DestroyWindow(surface.window);
    return fail(WindowFailure::NoVideo, "no display to open a window on; use --headless or --screenshot");
  }
  SDL_GL_MakeCurrent(surface.window, surface.context);
  // Vsync paces play; screenshots and benchmarks run as fast as they can.
  if (options.vsync && !screenshot) {
    // -1 asks for adaptive vsync, which swaps late frames at once; drivers without it refuse, and
    // plain vsync is used.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  } else {
    SDL_GL_SetSwapInterval(0);
  }

  std::unique_ptr<WindowPresentation> p(new WindowPresentation());
  Impl& m = *p->impl_;
  m.world = &world;
  m.options = options;
  m.surface = surface;
  int depthBits = 0;
  // The 24 bits set earlier were only a request, so the depth actually granted is read back.
  SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits);
  m.renderer = GlRenderer::create(SDL_GL_GetProcAddress, depthBits >= 16);
  if (!m.renderer) {
    SDL_GL_DeleteContext(surface.context);
    SDL_DestroyWindow(surface.window);
    // Cleared because p is destroyed on the return below, and its destructor would otherwise
    // delete the same context and window again.
    p->impl_->surface = {};
    return fail(WindowFailure::NoRenderer, "the OpenGL renderer could not start");
  }
  // A screenshot has no use for sound: it never opens a device, and so never talks about one.
  if (!screenshot) {
    m.audio = OpenAlAudio::open();
    if (!m.audio) logLine(LogLevel::Info, "audio", "no sound device; playing silently");
  }
  // Covers both a screenshot and a failed open, so draw() and audio() can use the pointer without
  // a check.
  if (!m.audio) m.audio = std::make_unique<NullAudio>();
  m.device = std::make_unique<SdlDevice>();
  m.router = std::make_unique<UiRouter>(world);
  m.input = std::make_unique<SdlInput>(world, *m.router, options.driveControls);
  // Holds a bare pointer to the input, so the destructor clears this callback before it destroys
  // the input.
  m.device->rumbleGamepads = [input = m.input.get()] { input->rumbleGamepads(); };
  m.device->setKeepScreenOn(true);  // a race is played without touching the screen for minutes
  // Comes before the world is given the device, so the world's first look at it finds the real
  // sizes.
  m.updateSizes();
  world.setDevice(m.device.get());
  world.setService<Renderer>(m.renderer.get());  // scenes capture pictures of themselves through it
  world.addHooks(p.get());
  return p;
}

WindowPresentation::~WindowPresentation() {
  Impl& m = *impl_;
  if (m.world) {
    m.world->removeHooks(this);
    m.world->setDevice(nullptr);
    // Withdrawn only if the world still holds this renderer; one registered later by someone else
    // stays.
    if (m.world->service<Renderer>() == m.renderer.get()) m.world->setService<Renderer>(nullptr);
  }
  if (m.device) m.device->rumbleGamepads = nullptr;
  // The input was built on the router, so it goes first.
  m.input.reset();
  m.router.reset();
  m.audio.reset();
  m.renderer.reset();  // GL objects go while the context is alive
  m.device.reset();
  if (m.surface.context) SDL_GL_DeleteContext(m.surface.context);
  if (m.surface.window) SDL_DestroyWindow(m.surface.window);
  SDL_Quit();
}

// Sizes are refreshed between beginFrame() and the events, so each event is handled with this
// frame's window and render size.
void WindowPresentation::processEvents(World& world) {
  Impl& m = *impl_;
  m.input->beginFrame();
  m.updateSizes();
  SDL_Event e;
  while (SDL_PollEvent(&e)) m.input->handle(e);
  m.input->endFrame(world.time().unscaledDeltaTime);
}

void WindowPresentation::draw(World& world) {
  Impl& m = *impl_;
  // Measured again because events or game code may have changed the window or the resolution since
  // processEvents().
  m.updateSizes();
  double dt = world.time().deltaTime;
  m.renderer->render(world, m.renderSize, m.drawable, dt);
  m.audio->update(world, world.time().unscaledDeltaTime);
  // Uses "at least" the wanted frame, so a frame number already passed still gives a picture. The
  // frame is read before the swap, after which the back buffer's content is undefined. Quitting is
  // requested even when reading or writing fails, and exitCode() then reports 1.
  if (!m.options.screenshotPath.empty() && !m.screenshotWritten &&
      static_cast<long>(world.time().frame) >= m.options.screenshotFrame) {
    Image frame;
    m.screenshotWritten = m.renderer->readFrame(frame) && writePng(m.options.screenshotPath, frame);
    world.requestQuit();
  }
  SDL_GL_SwapWindow(m.surface.window);
}

int WindowPresentation::exitCode() const {
  return !impl_->options.screenshotPath.empty() && !impl_->screenshotWritten ? 1 : 0;
}
bool WindowPresentation::screenshotWritten() const { return impl_->screenshotWritten; }
const char* WindowPresentation::videoDriver() const { return SDL_GetCurrentVideoDriver(); }
Renderer& WindowPresentation::renderer() { return *impl_->renderer; }
UiRouter& WindowPresentation::router() { return *impl_->router; }
AudioBackend& WindowPresentation::audio() { return *impl_->audio; }

}  // namespace kart
