/*
 * Filters collisions down to hard hits on objects named "Barrier", then plays the effect there.
 */
#include "level/crash_sparks.h"

#include <cmath>

#include "platform/core/events.h"
#include "platform/core/scene_object.h"
#include "platform/store/store.h"
#include "saved/saved_keys.h"

namespace kart {

void CrashSparks::onCollisionEnter(const Collision& collision) {
  ParticleSystem* s = sparks.get();
  if (!s || !collision.other || collision.other->name() != "Barrier") return;
  // Only the speed along the normal counts, in either direction: a fast slide along the wall with
  // 3 units a second into it stays silent.
  if (std::abs(glm::dot(collision.relativeVelocity, collision.normal)) < kHardHit) return;
  s->object().transform().setPosition(collision.point);
  s->play();
  if (AudioSource* a = scrape.get()) {
    a->volume = static_cast<float>(store().getInt(saved::Sound)) / 100.0f;
    a->play();
  }
}

}  // namespace kart
