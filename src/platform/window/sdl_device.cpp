/*
 * Passes vibration, addresses and the screen saver setting to the Device base and then to SDL, and
 * keeps the render size equal to the window's unless a resolution was chosen.
 */
#include "platform/window/sdl_device.h"

#include <SDL.h>

#include "platform/core/log.h"

namespace kart {

// Having no haptic device is no error: rumble_ stays false and vibrate() skips the pulse.
SdlDevice::SdlDevice() {
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
  if (SDL_NumHaptics() > 0) {
    haptic_ = SDL_HapticOpen(0);
    rumble_ = haptic_ && SDL_HapticRumbleSupported(haptic_) == SDL_TRUE && SDL_HapticRumbleInit(haptic_) == 0;
  }
}

SdlDevice::~SdlDevice() {
  if (haptic_) SDL_HapticClose(haptic_);
  SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlDevice::vibrate() {
  Device::vibrate();
  // A short strong pulse, as phones give for a bump.
  if (rumble_) SDL_HapticRumblePlay(haptic_, 0.8f, 300);
  if (rumbleGamepads) rumbleGamepads();
}

bool SdlDevice::openUrl(const std::string& url) {
  Device::openUrl(url);
  // rfind from position 0 can only match at the start, so these are prefix tests, case included.
  bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0 || url.rfind("market://", 0) == 0;
  if (!web) {
    logLine("device", "not opening an address that is not a web or store address");
    return false;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    logLine("device", std::string("cannot open the browser: ") + SDL_GetError());
    return false;
  }
  return true;
}

void SdlDevice::setKeepScreenOn(bool on) {
  Device::setKeepScreenOn(on);
  if (on) SDL_DisableScreenSaver();
  else SDL_EnableScreenSaver();
}

void SdlDevice::setResolution(int width, int height) {
  if (width <= 0 || height <= 0) {
    fixed_ = false;
    Device::setResolution(screenWidth, screenHeight);
    return;
  }
  fixed_ = true;
  Device::setResolution(width, height);
}

// The size is remembered even while a resolution is fixed, so setResolution(0, 0) can return to
// the latest one.
void SdlDevice::setScreenSize(int width, int height) {
  screenWidth = width;
  screenHeight = height;
  if (!fixed_) Device::setResolution(width, height);
}

}  // namespace kart
