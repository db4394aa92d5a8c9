/*
 * Derives one outcome from the race's final state and dresses the panel with it: message, colours
 * and the stored best time. The tests in outcomeOfRace run in a fixed order and the first match
 * decides, even when several conditions hold. Each part of the panel is skipped if its reference
 * is empty.
 */
#include "level/results_outcome.h"

#include <cstdio>

#include "panels/own_texts.h"
#include "platform/store/store.h"
#include "race/checkpoints_controller.h"
#include "race/health_controller.h"
#include "race/kart_controller.h"
#include "race/race_state.h"
#include "saved/saved_keys.h"

namespace kart {

ResultsOutcome::Outcome ResultsOutcome::outcomeOfRace() const {
  const RaceState& race = RaceState::of(*this);
  // Tested first, so a completed race counts as finished even if the clock or the health ran out
  // as well.
  if (race.circles == CheckpointsController::kLaps) return Outcome::Finished;
  // The causes of an early end, in the order they can no longer be undone: the clock at its
  // limit, the health at zero; otherwise it was the tank that stayed empty.
  if (race.time >= KartController::kTimeLimitSteps) return Outcome::TimeIsUp;
  // With no health reference this case is passed over and the answer is OutOfFuel.
  if (health && health->health <= 0) return Outcome::Destroyed;
  return Outcome::OutOfFuel;
}

std::string ResultsOutcome::recordText(int seconds) {
  // 125 seconds give "02:05" and 6000 give "100:00": the width of two is a minimum, not a limit.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
  return buf;
}

void ResultsOutcome::start() {
  const Store& s = store();
  const Outcome o = outcomeOfRace();
  // The last branch takes whatever is left, so a new Outcome needs a branch of its own or it shows
  // the out-of-fuel text.
  const own_texts::Id said = o == Outcome::Finished    ? own_texts::Finished
                             : o == Outcome::TimeIsUp  ? own_texts::TimeIsUp
                             : o == Outcome::Destroyed ? own_texts::Destroyed
                                                       : own_texts::OutOfFuel;
  if (UiText* t = outcome.get()) {
    t->text = own_texts::text(said, s);
    t->color = o == Outcome::Finished ? Color{1, 0.9f, 0.3f, 1} : Color{1, 0.5f, 0.4f, 1};
  }
  if (UiImage* r = ribbon.get()) r->color = o == Outcome::Finished ? kWonRibbon : kLostRibbon;
  if (UiText* b = bestTime.get()) {
    // The key's presence decides, not its value: a stored 0 still counts as a record.
    const bool record = s.hasKey(saved::MinTime);
    b->object().setActive(record);
    if (record) b->text = own_texts::text(own_texts::BestTime, s) + ": " + recordText(s.getInt(saved::MinTime));
  }
}

}  // namespace kart
