#include "app/press_script.h"

#include <cstdio>

#include "platform/core/log.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_router.h"
#include "platform/web/web_client.h"

namespace kart {

namespace {
// Far from the ids that fingers and the mouse use.
constexpr int kPointerId = 900;
}  // namespace

bool PressScript::settled() {
  if (!settle_.web) return true;
  // An answer completed in this frame's poll reaches the routine that waits for it only later in
  // this frame, so one quiet frame is not yet enough: the press comes in the frame after.
  if (quietFrames_ >= 2) return true;
  if (!settle_.wallSeconds) return true;
  const double now = settle_.wallSeconds();
  if (!waitingSince_) waitingSince_ = now;
  if (now - *waitingSince_ < settle_.limitSeconds) return false;
  if (logsAt(LogLevel::Warn))
    std::fprintf(stderr, "kart: a web request is still in flight after %.1f s; pressing anyway\n", settle_.limitSeconds);
  return true;
}

std::vector<std::string> PressScript::pending() const {
  std::vector<std::string> names;
  for (std::size_t i = next_; i < presses_.size(); ++i) names.push_back(presses_[i].name);
  return names;
}

void PressScript::processEvents(World& world) {
  if (settle_.web) quietFrames_ = settle_.web->pending() == 0 ? quietFrames_ + 1 : 0;
  // A window's input clears the key at each frame's start; headless, nobody else does.
  if (backHeld_) {
    world.input().backPressed = false;
    backHeld_ = false;
  }
  if (held_) {
    router_.pointerUp(kPointerId, at_);
    held_ = false;
    return;
  }
  if (next_ >= presses_.size()) return;
  const Options::Press& p = presses_[next_];
  if (static_cast<double>(world.time().unscaledMicros) * 1e-6 < p.at - 1e-9) return;
  if (p.name == kBackKey) {
    world.input().backPressed = backHeld_ = true;
    std::fprintf(stderr, "kart: pressed the back key at %.2f s, frame %llu\n",
                 static_cast<double>(world.time().unscaledMicros) * 1e-6, static_cast<unsigned long long>(world.time().frame));
    ++next_;
    return;
  }
  SceneObject* target = world.find(p.name);
  if (!target) return;
  const UiButton* button = target->getComponent<UiButton>();
  if (button && !button->interactable) return;
  if (!settled()) return;
  waitingSince_.reset();
  at_ = router_.centreOf(*target);
  router_.pressObject(kPointerId, *target, at_);
  held_ = true;
  // The frame number lets a benchmark find the press among the frame times.
  if (logsAt(LogLevel::Info))
    std::fprintf(stderr, "kart: pressed %s at %.2f s, frame %llu\n", p.name.c_str(),
                 static_cast<double>(world.time().unscaledMicros) * 1e-6, static_cast<unsigned long long>(world.time().frame));
  ++next_;
}

}  // namespace kart
