#pragma once
// The page the browser build runs in, as the game sees a phone: the back button and gesture are
// the back key, a hidden tab is a lost focus, the device's motion tilts, vibration goes to the
// browser. The page's own script (kart_page.js) listens; this reads what it heard once a frame.
#include <string>

#include "platform/core/world.h"

namespace kart {

class BrowserPage : public FrameHooks {
 public:
  // Installs itself into the world's hooks; add it after the window so that it has the last word
  // on the frame's input.
  explicit BrowserPage(World& world);
  ~BrowserPage() override;
  BrowserPage(const BrowserPage&) = delete;
  BrowserPage& operator=(const BrowserPage&) = delete;

  void processEvents(World& world) override;

  // The run is over: a journey's summary line for the console and window.kartSummary.
  static void reportSummary(const std::string& line);
  // The player left the game (Exit -> Yes): a tab cannot close itself, so the page leaves full
  // screen and shows a way back in.
  static void showExitScreen();
  // The page's address, as "http://host:port/", for the service on the same origin.
  static std::string origin();

 private:
  World& world_;
  int vibrations_ = 0;
};

}  // namespace kart
