#include "level/crash_sparks.h"

#include <cmath>

#include "platform/core/events.h"
#include "platform/core/scene_object.h"

namespace kart {

void CrashSparks::onCollisionEnter(const Collision& collision) {
  ParticleSystem* s = sparks.get();
  if (!s || !collision.other || collision.other->name() != "Barrier") return;
  if (std::abs(glm::dot(collision.relativeVelocity, collision.normal)) < kHardHit) return;
  s->object().transform().setPosition(collision.point);
  s->play();
}

}  // namespace kart
