#include "platform/browser/browser_page.h"

#include <SDL.h>
#include <emscripten.h>

#include <cstdlib>

#include "platform/core/device.h"
#include "platform/core/input_state.h"
#include "platform/ui/tilt_emulator.h"

namespace kart {

namespace {

// The page's state lives in window.kartPage (kart_page.js); each call takes what it has gathered.
EM_JS(int, kart_page_take_backs, (), {
  var p = window.kartPage;
  if (!p) return 0;
  var n = p.backs;
  p.backs = 0;
  return n;
});

// 1 when the tab was hidden since the last call (the frames stop while it is).
EM_JS(int, kart_page_take_hidden, (), {
  var p = window.kartPage;
  if (!p || !p.wasHidden) return 0;
  p.wasHidden = false;
  return 1;
});

// The device's latest acceleration including gravity, m/s^2 along its natural axes, and the
// screen's angle; 0 while no motion event has come.
EM_JS(int, kart_page_motion, (float* out), {
  var p = window.kartPage;
  if (!p || !p.motion) return 0;
  HEAPF32[(out >> 2) + 0] = p.motion[0];
  HEAPF32[(out >> 2) + 1] = p.motion[1];
  HEAPF32[(out >> 2) + 2] = p.motion[2];
  HEAPF32[(out >> 2) + 3] = p.motion[3];
  return 1;
});

EM_JS(void, kart_page_vibrate, (int ms), {
  if (navigator.vibrate) navigator.vibrate(ms);
});

EM_JS(void, kart_page_summary, (const char* line), {
  var text = UTF8ToString(line);
  try { window.kartSummary = JSON.parse(text); } catch (e) { window.kartSummary = text; }
  console.log(text);
});

EM_JS(void, kart_page_exit, (), {
  if (window.kartPage && window.kartPage.exit) window.kartPage.exit();
});

EM_JS(char*, kart_page_origin, (), {
  var s = location.origin + "/";
  var n = lengthBytesUTF8(s) + 1;
  var ptr = _malloc(n);
  stringToUTF8(s, ptr, n);
  return ptr;
});

ScreenOrientation orientationFromAngle(float degrees) {
  int a = ((static_cast<int>(degrees) % 360) + 360) % 360;
  if (a == 90) return ScreenOrientation::Landscape;
  if (a == 180) return ScreenOrientation::PortraitFlipped;
  if (a == 270) return ScreenOrientation::LandscapeFlipped;
  return ScreenOrientation::Portrait;
}

void pushFocus(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  SDL_PushEvent(&e);
}

constexpr int kVibrationMs = 300;  // the same short pulse as the desktop's rumble

}  // namespace

BrowserPage::BrowserPage(World& world) : world_(world) {
  // WebGL has no desktop GL context: the window's first try (GL 3.3 core) fails and its window
  // goes, which SDL reports as a lost focus before the GLES window gains it. The page's own
  // focus and blur come later, as they happen.
  SDL_FlushEvent(SDL_WINDOWEVENT);
  vibrations_ = world.device().vibrations;
  world_.addHooks(this);
}

BrowserPage::~BrowserPage() { world_.removeHooks(this); }

void BrowserPage::processEvents(World& world) {
  InputState& in = world.input();
  if (kart_page_take_backs() > 0) in.backPressed = true;
  // Seen in the next frame's events, in order: the game pauses as for a lost focus, then asks the
  // time again as on a return.
  if (kart_page_take_hidden()) {
    pushFocus(SDL_WINDOWEVENT_FOCUS_LOST);
    pushFocus(SDL_WINDOWEVENT_FOCUS_GAINED);
  }
  float m[4];
  if (kart_page_motion(m)) in.acceleration = accelerationInG(Vec3(m[0], m[1], m[2]), orientationFromAngle(m[3]));
  if (world.device().vibrations != vibrations_) {
    vibrations_ = world.device().vibrations;
    kart_page_vibrate(kVibrationMs);
  }
}

void BrowserPage::reportSummary(const std::string& line) { kart_page_summary(line.c_str()); }

void BrowserPage::showExitScreen() { kart_page_exit(); }

std::string BrowserPage::origin() {
  char* s = kart_page_origin();
  std::string out = s ? s : "";
  std::free(s);
  return out;
}

}  // namespace kart
