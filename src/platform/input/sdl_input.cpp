/*
 * Translates SDL events and polled devices into the world's InputState, the UI router and the
 * drive controls. A frame runs as beginFrame, which clears the per-frame values, then handle for
 * each event, then endFrame, which reads pads and tilt and switches text input on or off. Pointer
 * positions are turned into render pixels with y pointing up, using the sizes from setSizes,
 * before the router sees them. Key presses go to the focused input field when there is one and to
 * driving otherwise.
 */
#include "platform/input/sdl_input.h"

#include <SDL.h>

#include <cstdlib>
#include <map>
#include <vector>

#include "platform/core/world.h"
#include "platform/ui/drive_controls.h"
#include "platform/ui/system_language.h"
#include "platform/ui/tilt_emulator.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_router.h"

namespace kart {

namespace {

Key keyOf(SDL_Scancode s) {
  switch (s) {
    case SDL_SCANCODE_W: return Key::W;
    case SDL_SCANCODE_A: return Key::A;
    case SDL_SCANCODE_S: return Key::S;
    case SDL_SCANCODE_D: return Key::D;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_Q: return Key::Q;
    case SDL_SCANCODE_E: return Key::E;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_AC_BACK: return Key::Back;
    default: return Key::Other;
  }
}

// Asks about display 0 alone; an unknown orientation counts as upright portrait.
ScreenOrientation orientation() {
  switch (SDL_GetDisplayOrientation(0)) {
    case SDL_ORIENTATION_PORTRAIT_FLIPPED: return ScreenOrientation::PortraitFlipped;
    case SDL_ORIENTATION_LANDSCAPE: return ScreenOrientation::Landscape;
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED: return ScreenOrientation::LandscapeFlipped;
    default: return ScreenOrientation::Portrait;
  }
}

}  // namespace

struct SdlInput::Impl {
  World& world;
  UiRouter& router;
  DriveControls drive;
  TiltEmulator tilt;
  // Held state of Q and E, written by key events and read once per frame in endFrame.
  bool tiltLeft = false, tiltRight = false;
  Vec2 window{1280, 720}, render{1280, 720};
  std::map<SDL_FingerID, int> fingers;  // SDL finger -> pointer id
  // Open handles, owned here: each is closed in padRemoved or in the destructor. The front one
  // drives; rumble goes to them all.
  std::vector<SDL_GameController*> pads;
  // Stays null when no accelerometer could be opened, and endFrame then uses the tilt keys
  // instead.
  SDL_Sensor* accel = nullptr;
  bool mouseDown = false;

  Impl(World& w, UiRouter& r, DriveControlTable table) : world(w), router(r), drive(w, r) {
    drive.setTable(std::move(table));
  }

  // Window y grows downwards and render y upwards, so y is flipped while scaling. With a 1280x720
  // window and a 2560x1440 frame, the point (320, 180) becomes (640, 1080).
  Vec2 fromWindow(float x, float y) const {
    return Vec2(x / window.x * render.x, (window.y - y) / window.y * render.y);
  }
  // SDL gives touches as fractions 0..1 of the window, so the window size is not needed: (0.25,
  // 0.25) on a 2560x1440 frame is (640, 1080).
  Vec2 fromTouch(float x, float y) const { return Vec2(x * render.x, (1 - y) * render.y); }

  // Returns -1 for an unknown finger unless `create` is set. Moves and releases pass false, so a
  // finger forgotten on focus loss stays ignored until it touches again.
  int fingerId(SDL_FingerID f, bool create) {
    auto it = fingers.find(f);
    if (it != fingers.end()) return it->second;
    if (!create) return -1;
    auto used = [&](int v) {
      for (const auto& [finger, id] : fingers)
        if (id == v) return true;
      return false;
    };
    // If fingers 0 and 1 are down and 0 lifts, the next touch gets 0 again while the other keeps
    // 1.
    int id = 0;  // the lowest free finger index, as phones number touches
    while (used(id)) ++id;
    fingers[f] = id;
    return id;
  }

  void pointerAt(Vec2 p) { world.input().pointerPosition = p; }

  void key(const SDL_KeyboardEvent& e, bool down) {
    UiInputField* field = router.focusedField();
    // A focused field swallows presses but not releases, so a key held when the field took the
    // focus still reaches keyUp. This comes before the repeat check, so a held backspace keeps
    // deleting.
    if (field && down) {
      if (e.keysym.scancode == SDL_SCANCODE_BACKSPACE) field->backspace();
      if (e.keysym.scancode == SDL_SCANCODE_RETURN || e.keysym.scancode == SDL_SCANCODE_KP_ENTER ||
          e.keysym.scancode == SDL_SCANCODE_ESCAPE)
        router.unfocus();
      return;  // typing does not drive
    }
    // The system repeats a held key; driving needs the first press alone.
    if (e.repeat) return;
    Key k = keyOf(e.keysym.scancode);
    // Recorded on the press; the release stops here too, so neither reaches the drive controls.
    if (k == Key::Escape || k == Key::Back) {
      if (down) world.input().backPressed = true;
      return;
    }
    if (k == Key::Q) tiltLeft = down;
    if (k == Key::E) tiltRight = down;
    if (down) drive.keyDown(k);
    else drive.keyUp(k);
  }

  void focus(bool on) {
    if (!on) {
      // Nothing stays pressed while the game cannot see the release.
      router.cancelAll();
      drive.releaseAll();
      // Later moves and releases of these fingers find no id and are dropped, matching the
      // router's cancelled pointers.
      fingers.clear();
      mouseDown = false;
    }
    world.setApplicationFocus(on);
  }

  // `index` is SDL's device index, valid for opening a pad, unlike the instance id that padRemoved
  // gets.
  void padAdded(int index) {
    if (!SDL_IsGameController(index)) return;
    if (SDL_GameController* c = SDL_GameControllerOpen(index)) pads.push_back(c);
  }

  void padRemoved(SDL_JoystickID id) {
    // The event carries an instance id, so each open handle is asked for its own. The loop must
    // stop after the erase, which invalidates the iterator.
    for (auto it = pads.begin(); it != pads.end(); ++it)
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == id) {
        SDL_GameControllerClose(*it);
        pads.erase(it);
        break;
      }
  }

  // Reads the pad that was opened first; without a pad the default PadState is returned.
  PadState padState() const {
    PadState s;
    if (pads.empty()) return s;
    SDL_GameController* c = pads.front();
    // SDL axes run from -32768 to 32767, so full right gives 1 and full left a hair below -1.
    // Triggers start at 0 and give 0..1.
    auto axis = [&](SDL_GameControllerAxis a) { return static_cast<float>(SDL_GameControllerGetAxis(c, a)) / 32767.0f; };
    auto button = [&](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(c, b) != 0; };
    s.leftX = axis(SDL_CONTROLLER_AXIS_LEFTX);
    s.leftTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    s.rightTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    s.a = button(SDL_CONTROLLER_BUTTON_A);
    s.b = button(SDL_CONTROLLER_BUTTON_B);
    s.dpadUp = button(SDL_CONTROLLER_BUTTON_DPAD_UP);
    s.dpadDown = button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    s.dpadLeft = button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    s.dpadRight = button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    return s;
  }
};

SdlInput::SdlInput(World& world, UiRouter& router, DriveControlTable driveControls)
    : impl_(std::make_unique<Impl>(world, router, std::move(driveControls))) {
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
    // Stops at the first accelerometer that opens; a failed open leaves the pointer null and the
    // search goes on.
    for (int i = 0; i < SDL_NumSensors() && !impl_->accel; ++i)
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) impl_->accel = SDL_SensorOpen(i);
  }
  // The first locale is the most preferred one. Without a list the environment variables decide.
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (locales && locales[0].language) world.input().systemLanguage = systemLanguageFromLocale(locales[0].language);
  else world.input().systemLanguage = systemLanguageFromEnvironment([](const char* v) { return std::getenv(v); });
  // Freed after the language has been read, since the strings belong to this list.
  SDL_free(locales);
  // Text input runs only while an input field has the focus (it brings up the phone keyboard).
  SDL_StopTextInput();
}

void SdlInput::rumbleGamepads() {
  // Both motors run at about three quarters of full strength (0xC000 of 0xFFFF) for 300 ms.
  for (SDL_GameController* c : impl_->pads) SDL_GameControllerRumble(c, 0xC000, 0xC000, 300);
}

SdlInput::~SdlInput() {
  // Devices are closed before their subsystems shut down, while the handles are still valid.
  for (SDL_GameController* c : impl_->pads) SDL_GameControllerClose(c);
  if (impl_->accel) SDL_SensorClose(impl_->accel);
  SDL_QuitSubSystem(SDL_INIT_SENSOR);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlInput::setSizes(Vec2 windowPoints, Vec2 renderPixels) {
  // At least 1 in each direction, because fromWindow divides by the window size and a window may
  // report 0.
  impl_->window = glm::max(windowPoints, Vec2(1.0f));
  impl_->render = glm::max(renderPixels, Vec2(1.0f));
  impl_->router.setScreenSize(impl_->render);
}

void SdlInput::beginFrame() {
  InputState& in = impl_->world.input();
  // Must run before the frame's events: a back press lasts one frame and mouseX sums that frame's
  // motion. The pointer position carries over.
  in.backPressed = false;
  in.mouseX = 0;
}

bool SdlInput::handle(const SDL_Event& e) {
  Impl& m = *impl_;
  InputState& in = m.world.input();
  switch (e.type) {
    case SDL_QUIT:
      m.world.requestQuit();
      return false;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) m.focus(true);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) m.focus(false);
      break;
    case SDL_APP_WILLENTERBACKGROUND: m.focus(false); break;
    case SDL_APP_DIDENTERFOREGROUND: m.focus(true); break;
    case SDL_KEYDOWN: m.key(e.key, true); break;
    case SDL_KEYUP: m.key(e.key, false); break;
    case SDL_TEXTINPUT:
      if (UiInputField* f = m.router.focusedField()) f->type(e.text.text);
      break;
    case SDL_MOUSEBUTTONDOWN:
      // SDL also reports touches as mouse events marked SDL_TOUCH_MOUSEID; the finger cases handle
      // those, so taking both would press twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      m.pointerAt(m.fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      m.mouseDown = true;
      // The mouse uses pointer id 0, the same id a first finger gets.
      m.router.pointerDown(0, in.pointerPosition);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      m.pointerAt(m.fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      m.mouseDown = false;
      m.router.pointerUp(0, in.pointerPosition);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      m.pointerAt(m.fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      // Added up because several motions can arrive in one frame: moves of 10 and 20 points give 1
      // + 2 = 3.
      in.mouseX += static_cast<float>(e.motion.xrel) * kMouseXPerPixel;
      // Without the button held, motion updates the position but is not sent to the router as a
      // drag.
      if (m.mouseDown) m.router.pointerMove(0, in.pointerPosition);
      break;
    case SDL_FINGERDOWN: {
      Vec2 p = m.fromTouch(e.tfinger.x, e.tfinger.y);
      m.pointerAt(p);
      m.router.pointerDown(m.fingerId(e.tfinger.fingerId, true), p);
      break;
    }
    case SDL_FINGERMOTION: {
      Vec2 p = m.fromTouch(e.tfinger.x, e.tfinger.y);
      m.pointerAt(p);
      // The touch delta is a fraction of the window width, so it is scaled to points first to
      // match the mouse: 0.05 of 1280 is 64 points, or 6.4 units.
      in.mouseX += e.tfinger.dx * m.window.x * kMouseXPerPixel;
      if (int id = m.fingerId(e.tfinger.fingerId, false); id >= 0) m.router.pointerMove(id, p);
      break;
    }
    case SDL_FINGERUP: {
      Vec2 p = m.fromTouch(e.tfinger.x, e.tfinger.y);
      m.pointerAt(p);
      if (int id = m.fingerId(e.tfinger.fingerId, false); id >= 0) {
        // The id was copied out above, so the finger can be forgotten before the router handles
        // the release.
        m.fingers.erase(e.tfinger.fingerId);
        m.router.pointerUp(id, p);
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED: m.padAdded(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: m.padRemoved(e.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) in.backPressed = true;
      break;
    default: break;
  }
  return true;
}

void SdlInput::endFrame(double dt) {
  Impl& m = *impl_;
  InputState& in = m.world.input();
  // Pad state has to be set before refresh, so that refresh works with this frame's sticks and
  // buttons.
  m.drive.setPad(m.padState());
  m.drive.refresh();
  in.pointerHeld = m.mouseDown || !m.fingers.empty();
  if (m.accel) {
    float v[3] = {0, 0, 0};
    // A failed read leaves the previous acceleration in place. The sensor's axes are fixed to the
    // device, so the screen orientation goes along with the reading.
    if (SDL_SensorGetData(m.accel, v, 3) == 0) in.acceleration = accelerationInG(Vec3(v[0], v[1], v[2]), orientation());
  } else {
    m.tilt.setKeys(m.tiltLeft, m.tiltRight);
    in.acceleration = m.tilt.update(dt);
  }
  // Compared with SDL's own state, so text input is started or stopped just when the focus
  // changes.
  bool typing = m.router.focusedField() != nullptr;
  if (typing && !SDL_IsTextInputActive()) SDL_StartTextInput();
  if (!typing && SDL_IsTextInputActive()) SDL_StopTextInput();
}

}  // namespace kart
