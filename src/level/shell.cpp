/*
 * Carries one shell from firing to removal. start fixes the aim point and lights the fuse, update
 * closes in on that point, and the fuse or a touch of the kart, whichever comes first, leads to
 * explode. From then on exploded_ shuts off flight, hits and a second explosion. Scatter and spin
 * draw from one generator, seeded before its first use.
 */
#include "level/shell.h"

#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/render_components.h"
#include "platform/store/store.h"
#include "race/health_controller.h"
#include "race/race_state.h"
#include "saved/game_ids.h"
#include "saved/saved_keys.h"

namespace kart {

void Shell::start() {
  random_.seed(seed);
  startRoutine(Wait());
  if (auto* s = object().getComponent<AudioSource>())
    s->volume = static_cast<float>(store().getInt(saved::Sound)) / 100.0f * 1.2f;
  kart = world().find(names::kKart);
  const Vec3 p = transform().position();
  if (SceneObject* k = kart.get()) {
    const Vec3 at = k->transform().position();
    // The scatter grows with the distance: fired from 50 units away, the aim point is off by up to
    // 5 units along x and along z. Its height is the kart's own.
    const float d = glm::distance(at, p);
    const float rx = random_.range(-kScatter, kScatter), rz = random_.range(-kScatter, kScatter);
    kartPos = at + Vec3(rx * d, 0, rz * d);
  } else {
    kartPos = p;  // nothing to aim at: it goes off where it is
  }
}

void Shell::update() {
  if (exploded_) return;
  const Vec3 p = transform().position();
  // Covers a share of what remains, so the shell slows as it nears the point; at 60 frames a
  // second the share is a third, and from 0.05 s a frame it arrives at once.
  const float t = std::min(1.0f, 20.0f * static_cast<float>(time().deltaTime));
  transform().setPosition(p + (kartPos - p) * t);
}

Routine Shell::Wait() {
  co_await WaitSeconds{kFuseSeconds};
  explode();
}

void Shell::onTriggerEnter(Collider& other) {
  if (exploded_ || other.object().name() != names::kKart) return;
  hit(other);
  stopAllRoutines();
  explode();
}

void Shell::hit(Collider& kartCollider) {
  RaceState& race = RaceState::of(*this);
  // Protection spares only the health: the hit is still counted, and the vibration and the push
  // still follow.
  ++race.hits;
  if (race.isCanImpact)
    if (SceneObject* h = world().find(names::kHealth))
      if (auto* health = h->getComponent<HealthController>()) health->_HealthController(kDamage);
  // The setting is inverted: a stored 0 means vibration is on.
  if (store().getInt(saved::Vibration) == 0) world().device().vibrate();

  // The push goes to the body carrying the collider named "Kart": its parent.
  SceneObject* parent = kartCollider.object().parent();
  RigidBody* body = parent ? parent->getComponent<RigidBody>() : nullptr;
  if (!body) return;
  // The push points away from the aim point, not from where the shell is now.
  Vec3 u = kartCollider.transform().position() - kartPos;
  const float len = glm::length(u);
  // A kart right on the aim point has no direction to be pushed in; dividing by that length could
  // give NaN, so only the upward force is left.
  u = len > 1e-6f ? u / len : Vec3(0.0f);
  body->addForce(Vec3(0, 1, 0) * upForce + u * awayForce);
  // Drawn in separate declarators because their order is fixed, while that of function arguments
  // is not; a seed then gives the same spin on each axis.
  const float x = random_.range(-1.0f, 1.0f), y = random_.range(-1.0f, 1.0f), z = random_.range(-1.0f, 1.0f);
  body->addTorque(Vec3(x, y, z) * spinTorque);
}

void Shell::explode() {
  if (exploded_) return;
  exploded_ = true;
  if (auto* s = object().getComponent<AudioSource>()) s->play();
  SceneObject& self = object();
  // The explosion no longer reacts to the kart: an exploded shell hits at most once.
  if (auto* c = self.getComponent<Collider>()) c->setEnabled(false);
  // The indices here and child(2) below rely on destroyed children staying in the list for now; if
  // they left at once, the later ones would shift down.
  for (std::size_t n = 0; n < 2 && n < self.childCount(); ++n) world().destroy(self.child(n));
  if (self.childCount() > 2) {
    SceneObject& blast = self.child(2);
    blast.setActive(true);
    if (auto* p = blast.getComponent<ParticleSystem>()) p->play();
  }
  // The delay leaves this object, which carries the sound and the blast, time to play them.
  world().destroy(self, kRemoveAfterSeconds);
}

}  // namespace kart
