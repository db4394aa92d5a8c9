#include "scenes/run_summary.h"

#include "platform/core/world.h"

namespace kart {

RunSummary summarizeRun(const World& world) {
  RunSummary s;
  s.scene = world.activeSceneName();
  s.frames = static_cast<long>(world.time().frame);
  s.seconds = world.time().gameSeconds();
  return s;
}

}  // namespace kart
