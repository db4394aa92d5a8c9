#include "race/race_state.h"

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace kart {

void RaceState::awake() {
  if (RaceState* other = world().service<RaceState>(); other && other != this)
    logLine(name(), "a second race state in one world replaces the first");
  world().setService<RaceState>(this);
}

void RaceState::onDestroy() {
  if (world().service<RaceState>() == this) world().setService<RaceState>(nullptr);
}

RaceState& RaceState::of(const Component& c) {
  RaceState* state = c.world().service<RaceState>();
  KART_ASSERT(state != nullptr, "no race state in this world: the scene must put one on its root before the race");
  if (!state) {
    // A release build carries on with a state that belongs to no world and drives nothing.
    static RaceState detached;
    return detached;
  }
  return *state;
}

}  // namespace kart
