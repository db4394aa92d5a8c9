#pragma once
// Drags across the screen at given times, as a finger would: down at the start point, a few
// moves along the straight line, up at the end point, one step a frame, through the UI router
// (and its world picker for the 3D objects: the colour picker, the garage kart).
#include <vector>

#include "app/options.h"
#include "platform/core/world.h"

namespace kart {

class UiRouter;

class DragScript : public FrameHooks {
 public:
  // Moves between the press and the release.
  static constexpr int kMoves = 8;

  DragScript(UiRouter& router, std::vector<Options::Drag> drags) : router_(router), drags_(std::move(drags)) {}
  // One drag at a time, in the given order; each waits for its time.
  void processEvents(World& world) override;
  bool done() const { return next_ >= drags_.size() && step_ < 0; }

 private:
  UiRouter& router_;
  std::vector<Options::Drag> drags_;
  std::size_t next_ = 0;
  int step_ = -1;  // -1: no drag under way; 0..kMoves moves done; the release after the last
  Vec2 last_{0.0f};
};

}  // namespace kart
