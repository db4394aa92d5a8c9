#include "race/engine_sound.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/store/store.h"
#include "race/kart_controller.h"
#include "saved/saved_keys.h"

namespace kart {

namespace {
// The pitch follows the speed quickly but not at once, so that a bump in the display speed (a
// wheel in the air for a step) is not heard as a hiccup.
constexpr float kFollowRate = 12;  // per second
}  // namespace

float EngineSound::pitchFor(float kmh) {
  const float f = std::clamp(kmh / kTopSpeed, 0.0f, 1.0f);
  return kIdlePitch + (kTopPitch - kIdlePitch) * f;
}

void EngineSound::awake() {
  sound_ = static_cast<float>(store().getInt(saved::Sound)) / 100.0f;
  if (AudioSource* v = voice.get()) {
    v->loop = true;
    v->pitch = kIdlePitch;
    v->volume = sound_ * kIdleVolume;
  }
}

void EngineSound::update() {
  AudioSource* v = voice.get();
  const KartController* k = kart.get();
  if (!v || !k) return;
  const bool silenced = world().timeScale() == 0 || (k->engine1 && !k->engine1->isPlaying());
  if (silenced) {
    if (v->isPlaying()) v->stop();
    return;
  }
  if (!v->isPlaying()) v->play();
  const float kmh = k->velocity;
  const float dt = static_cast<float>(world().time().deltaTime);
  v->pitch += (pitchFor(kmh) - v->pitch) * std::min(1.0f, kFollowRate * dt);
  const float f = std::clamp(kmh / kTopSpeed, 0.0f, 1.0f);
  v->volume = sound_ * (kIdleVolume + (kTopVolume - kIdleVolume) * f);
}

}  // namespace kart
