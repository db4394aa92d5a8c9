/*
 * Compares the race's running counts with those last seen; a difference restarts one timer, which
 * update then runs down to dark. That timer drives both glows, and checkpoint_ decides whether the
 * edges join in.
 */
#include "level/pickup_flash.h"

#include <algorithm>

#include "platform/core/world.h"
#include "race/race_state.h"

namespace kart {

namespace {
Color faded(Color c, float strength) { return {c.r, c.g, c.b, c.a * strength}; }
}  // namespace

void PickupFlash::awake() { race_ = &RaceState::of(*this); }

// Takes the counts as they stand, so that pickups from before this point do not flash.
void PickupFlash::start() {
  coins_ = race_->coinsPaid;
  checkpoints_ = race_->checkpointsPassed;
  show(counter ? &counter->object() : nullptr, false);
  show(edges.get(), false);
}

// Accepts null, and calls setActive only on a change, as update asks for this every frame.
void PickupFlash::show(SceneObject* o, bool lit) {
  if (o && o->activeSelf() != lit) o->setActive(lit);
}

void PickupFlash::update() {
  const RaceState& race = *race_;
  const bool checkpoint = race.checkpointsPassed != checkpoints_;
  const bool coin = race.coinsPaid != coins_;
  checkpoints_ = race.checkpointsPassed;
  coins_ = race.coinsPaid;
  if (checkpoint || coin) {
    // A coin during a checkpoint's flash keeps its edges lit.
    checkpoint_ = checkpoint || (checkpoint_ && left_ > 0);
    // The frame that starts a flash subtracts nothing, so it shows at full strength; with 0.05 s
    // frames the strengths run 1, 0.67, 0.33, 0.
    left_ = kSeconds;
  } else if (left_ > 0) {
    left_ = std::max(0.0f, left_ - static_cast<float>(world().time().unscaledDeltaTime));
  }
  const bool lit = left_ > 0;
  UiImage* glow = counter.get();
  show(glow ? &glow->object() : nullptr, lit);
  show(edges.get(), lit && checkpoint_);
  if (!lit) return;
  if (glow) glow->color = faded(kCoinColor, strength());
  if (!checkpoint_) return;
  for (auto& e : edgeImages)
    if (UiImage* image = e.get()) image->color = faded(kCheckpointColor, strength());
}

}  // namespace kart
