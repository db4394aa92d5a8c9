#pragma once
#include <string>

namespace kart {

// Services of the phone or desktop the game runs on. The null device records requests so that
// headless runs and tests can check them.
class Device {
 public:
  virtual ~Device() = default;
  virtual void vibrate() { ++vibrations; }
  // Opens an address in the browser or app store; never through a shell. False when it could
  // not be handed over (not a web or store address, no browser).
  virtual bool openUrl(const std::string& url) {
    lastUrl = url;
    return true;
  }
  virtual void quit() { quitRequested = true; }
  virtual void setKeepScreenOn(bool on) { keepScreenOn = on; }
  // The size the frame is rendered at; the backend scales it to the window.
  virtual void setResolution(int width, int height) {
    renderWidth = width;
    renderHeight = height;
  }

  int screenWidth = 1280;
  int screenHeight = 720;
  int renderWidth = 1280;
  int renderHeight = 720;
  int vibrations = 0;
  std::string lastUrl;
  bool quitRequested = false;
  bool keepScreenOn = false;
};

}  // namespace kart
