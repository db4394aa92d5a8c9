#pragma once
// Presses on-screen buttons by name at given times, as a finger would (through the UI router), so
// that journeys through the game can be scripted from the command line.
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/core/world.h"

namespace kart {

class UiRouter;

class PressScript : public FrameHooks {
 public:
  PressScript(UiRouter& router, std::vector<Options::Press> presses) : router_(router), presses_(std::move(presses)) {}
  // Each press waits for its time and then for its button to be shown; one press at a time, in
  // the given order. The finger goes down in one frame and up in the next.
  void processEvents(World& world) override;
  bool done() const { return next_ >= presses_.size() && !held_; }

 private:
  UiRouter& router_;
  std::vector<Options::Press> presses_;
  std::size_t next_ = 0;
  bool held_ = false;
  Vec2 at_{0.0f};
};

}  // namespace kart
