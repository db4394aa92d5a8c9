/*
 * Uses a stored key to show the card once, then watches the race clock to close it.
 */
#include "level/first_race_tips.h"

#include "platform/core/scene_object.h"
#include "platform/store/store.h"
#include "race/race_state.h"
#include "saved/saved_keys.h"

namespace kart {

void FirstRaceTips::start() {
  Store& s = store();
  if (s.hasKey(saved::FirstRaceTips)) return Close();
  s.setInt(saved::FirstRaceTips, 1);
  race_ = &RaceState::of(*this);
}

void FirstRaceTips::update() {
  // race_ stays empty when the card was shown before. The limit is 12 * 50 = 600 clock counts.
  if (race_ && race_->time >= kShowSeconds * 50) Close();
}

void FirstRaceTips::Close() { object().setActive(false); }

}  // namespace kart
