#pragma once
// Presses on-screen buttons by name at given times, as a finger would (through the UI router), so
// that journeys through the game can be scripted from the command line.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/core/world.h"

namespace kart {

class UiRouter;
class WebClient;

// A headless run's game time runs far ahead of the wall clock, so a press due at 2 s of game
// time could come before the service had a chance to answer. With `web`, a press also waits
// until no request has been in flight for a whole frame (the screen has settled, as a player
// would see it), but for at most `limitSeconds` of wall time by `wallSeconds`, so a service
// that never answers delays a press and never blocks it.
struct PressSettle {
  const WebClient* web = nullptr;
  double limitSeconds = 3.0;
  std::function<double()> wallSeconds;
};

class PressScript : public FrameHooks {
 public:
  using Settle = PressSettle;

  PressScript(UiRouter& router, std::vector<Options::Press> presses, Settle settle = {})
      : router_(router), presses_(std::move(presses)), settle_(std::move(settle)) {}
  // The name that presses the device's back key (Escape) instead of a button.
  static constexpr const char* kBackKey = "back";

  // Each press waits for its time, then for its button to be shown (and interactable), then for
  // the web client to settle; one press at a time, in the given order. The finger goes down in
  // one frame and up in the next; the back key is down for one frame.
  void processEvents(World& world) override;
  bool done() const { return next_ >= presses_.size() && !held_; }
  // The presses that have not happened (yet), in order.
  std::vector<std::string> pending() const;

 private:
  bool settled();

  UiRouter& router_;
  std::vector<Options::Press> presses_;
  Settle settle_;
  std::size_t next_ = 0;
  bool held_ = false;
  bool backHeld_ = false;  // this script set the back key in the frame before
  Vec2 at_{0.0f};
  int quietFrames_ = 0;                 // frames in a row that ended their events with nothing in flight
  std::optional<double> waitingSince_;  // wall time at which the due press began to wait for the web
};

}  // namespace kart
