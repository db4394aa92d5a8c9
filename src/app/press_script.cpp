#include "app/press_script.h"

#include <cstdio>

#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_router.h"

namespace kart {

namespace {
// Far from the ids that fingers and the mouse use.
constexpr int kPointerId = 900;
}  // namespace

void PressScript::processEvents(World& world) {
  if (held_) {
    router_.pointerUp(kPointerId, at_);
    held_ = false;
    return;
  }
  if (next_ >= presses_.size()) return;
  const Options::Press& p = presses_[next_];
  if (static_cast<double>(world.time().unscaledMicros) * 1e-6 < p.at - 1e-9) return;
  SceneObject* target = world.find(p.name);
  if (!target) return;
  const UiButton* button = target->getComponent<UiButton>();
  if (button && !button->interactable) return;
  at_ = router_.centreOf(*target);
  router_.pressObject(kPointerId, *target, at_);
  held_ = true;
  std::fprintf(stderr, "kart: pressed %s at %.2f s\n", p.name.c_str(), static_cast<double>(world.time().unscaledMicros) * 1e-6);
  ++next_;
}

}  // namespace kart
