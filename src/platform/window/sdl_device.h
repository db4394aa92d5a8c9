#pragma once
// The desktop or phone under SDL: vibration through SDL haptics (and gamepad rumble), the
// browser through SDL_OpenURL, screen saver control, and the render resolution.
#include <functional>

#include "platform/core/device.h"

struct _SDL_Haptic;

namespace kart {

class SdlDevice : public Device {
 public:
  SdlDevice();
  ~SdlDevice() override;
  SdlDevice(const SdlDevice&) = delete;
  SdlDevice& operator=(const SdlDevice&) = delete;

  void vibrate() override;
  // Only web and store addresses are handed on; never through a shell.
  bool openUrl(const std::string& url) override;
  void setKeepScreenOn(bool on) override;
  // A size of 0 (or less) goes back to rendering at the window's size.
  void setResolution(int width, int height) override;

  // The window's drawable size; the render size follows it unless set with setResolution.
  void setScreenSize(int width, int height);
  bool resolutionFixed() const { return fixed_; }

  // Rumbles the open gamepads; set by the input layer.
  std::function<void()> rumbleGamepads;

 private:
  _SDL_Haptic* haptic_ = nullptr;
  bool rumble_ = false;
  bool fixed_ = false;
};

}  // namespace kart
