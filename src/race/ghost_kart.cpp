/*
 * Compares the running race with the stored best one, as a timed difference at each checkpoint and
 * as a pose for the model. Both halves of update() read the shared RaceState and never write it.
 * Without a best race that has a clock, neither half has anything to show.
 */
#include "race/ghost_kart.h"

#include <cstdio>

#include "platform/core/world.h"
#include "platform/store/store.h"
#include "race/best_race.h"
#include "race/race_state.h"
#include "saved/saved_keys.h"

namespace kart {

std::string GhostKart::splitText(double seconds) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%+.2f", seconds);
  return buf;
}

void GhostKart::start() {
  best_ = world().service<BestRace>();
  if (best_ && !best_->clock) best_ = nullptr;
  shown_ = store().getInt(saved::HideGhost) != 1;
  kart_ = world().find("Kart");
  seenPasses_ = RaceState::of(*this).checkpointsPassed;
  if (split) split->text.clear();
  if (SceneObject* m = model.get()) m->setActive(false);
}

void GhostKart::update() {
  const RaceState& race = RaceState::of(*this);
  if (best_ && race.checkpointsPassed != seenPasses_) {
    seenPasses_ = race.checkpointsPassed;
    // A count of 0 would wrap to a huge index, so the size test below rejects it as well as passes
    // the best race lacks.
    const auto k = static_cast<std::size_t>(seenPasses_ - 1);
    if (k < best_->passClocks.size()) {
      // Clocks count steps, 50 a second: 1000 against 1062 gives -1.24.
      lastSplit = (race.passClock - best_->passClocks[k]) / 50.0;
      splitLeft_ = kSplitSeconds;
      if (UiText* t = split.get(); t && shown_) {
        t->text = splitText(*lastSplit);
        t->color = race.passClock < best_->passClocks[k] ? kAhead : kBehind;
      }
    }
  }
  if (splitLeft_ > 0 && (splitLeft_ -= world().time().deltaTime) <= 0)
    if (UiText* t = split.get()) t->text.clear();

  SceneObject* m = model.get();
  if (!m) return;
  std::optional<GhostPose> pose = shown_ && best_ ? best_->poseAt(race.time) : std::nullopt;
  if (const SceneObject* kart = kart_.get(); pose && kart && glm::length(kart->transform().position() - pose->position) < kHiddenWithin)
    pose.reset();
  // Switches the model only when its visibility changes.
  if (m->activeSelf() != pose.has_value()) m->setActive(pose.has_value());
  if (pose) {
    m->transform().setPosition(pose->position);
    m->transform().setRotation(pose->rotation);
  }
}

}  // namespace kart
