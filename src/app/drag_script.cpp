#include "app/drag_script.h"

#include <cstdio>

#include "platform/core/log.h"
#include "platform/ui/ui_router.h"

namespace kart {

namespace {
// Far from the ids that fingers, the mouse and scripted presses use.
constexpr int kPointerId = 901;
// The garage turns by the pointer's horizontal movement, counted as the mouse counts it.
constexpr float kMouseXPerPixel = 0.1f;
}  // namespace

void DragScript::processEvents(World& world) {
  InputState& in = world.input();
  if (step_ < 0) {
    if (next_ >= drags_.size()) return;
    const Options::Drag& d = drags_[next_];
    if (static_cast<double>(world.time().unscaledMicros) * 1e-6 < d.at - 1e-9) return;
    last_ = {d.fromX, d.fromY};
    in.pointerPosition = last_;
    in.pointerHeld = true;
    in.mouseX = 0;
    router_.pointerDown(kPointerId, last_);
    if (logsAt(LogLevel::Info))
      std::fprintf(stderr, "kart: drag from %.0f,%.0f at %.2f s\n", static_cast<double>(d.fromX), static_cast<double>(d.fromY),
                   static_cast<double>(world.time().unscaledMicros) * 1e-6);
    step_ = 0;
    return;
  }
  const Options::Drag& d = drags_[next_];
  const Vec2 from(d.fromX, d.fromY), to(d.toX, d.toY);
  if (step_ < kMoves) {
    ++step_;
    const Vec2 p = from + (to - from) * (static_cast<float>(step_) / kMoves);
    in.mouseX = (p.x - last_.x) * kMouseXPerPixel;
    last_ = p;
    in.pointerPosition = p;
    router_.pointerMove(kPointerId, p);
    return;
  }
  in.mouseX = 0;
  in.pointerHeld = false;
  router_.pointerUp(kPointerId, to);
  step_ = -1;
  ++next_;
}

}  // namespace kart
