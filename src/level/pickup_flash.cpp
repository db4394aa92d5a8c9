#include "level/pickup_flash.h"

#include <algorithm>

#include "platform/core/world.h"
#include "race/race_state.h"

namespace kart {

void PickupFlash::awake() { race_ = &RaceState::of(*this); }

void PickupFlash::start() {
  coins_ = race_->coinsPaid;
  checkpoints_ = race_->checkpointsPassed;
  if (SceneObject* g = glow.get()) g->setActive(false);
}

void PickupFlash::update() {
  const RaceState& race = *race_;
  const bool checkpoint = race.checkpointsPassed != checkpoints_;
  const bool coin = race.coinsPaid != coins_;
  checkpoints_ = race.checkpointsPassed;
  coins_ = race.coinsPaid;
  if (checkpoint || coin) {
    color_ = checkpoint ? kCheckpointColor : kCoinColor;
    left_ = kSeconds;
  } else if (left_ > 0) {
    left_ = std::max(0.0f, left_ - static_cast<float>(world().time().unscaledDeltaTime));
  }
  SceneObject* g = glow.get();
  if (!g) return;
  const bool lit = left_ > 0;
  if (g->activeSelf() != lit) g->setActive(lit);
  if (!lit) return;
  const Color c = color();
  for (auto& e : edges)
    if (UiImage* image = e.get()) image->color = c;
}

}  // namespace kart
