/*
 * Borrows the music player found at the start, eases its volume while the race runs, and hands
 * back its clip and volume in onDestroy. When no player was found, player_ stays empty and the
 * later calls do nothing.
 */
#include "level/race_music.h"

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"

namespace kart {

void RaceMusic::start() {
  SceneObject* o = world().find("Music(Clone)");
  AudioSource* a = o ? o->getComponent<AudioSource>() : nullptr;
  if (!a) return;  // a race started on its own has no music player
  player_ = a;
  menuTheme_ = a->clip;
  volume_ = a->volume;
  a->clip = theme;
  a->play();
}

void RaceMusic::lateUpdate() {
  AudioSource* a = player_.get();
  if (!a) return;
  const float target = world().time().timeScale == 0 ? kDucked : 1.0f;
  // Unscaled time, because deltaTime stands still in the very pause that should duck the music. A
  // 0.1 s frame covers 40 % of the gap.
  const float t = std::min(1.0f, kDuckPerSecond * static_cast<float>(world().time().unscaledDeltaTime));
  level_ += (target - level_) * t;
  // Worked from the remembered volume, so the ducking does not compound from frame to frame.
  a->volume = volume_ * level_;
}

void RaceMusic::onDestroy() {
  AudioSource* a = player_.get();
  if (!a) return;
  a->volume = volume_;
  a->clip = menuTheme_;
  a->play();
}

}  // namespace kart
