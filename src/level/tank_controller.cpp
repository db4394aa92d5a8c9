#include "level/tank_controller.h"

#include <algorithm>

#include "level/shell.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/store/store.h"
#include "race/race_state.h"
#include "saved/game_ids.h"
#include "saved/saved_keys.h"

namespace kart {

void TankController::start() {
  race_ = &RaceState::of(*this);
  random_.seed(seed);
  sound_ = object().getComponent<AudioSource>();
  if (AudioSource* s = sound_.get()) s->volume = static_cast<float>(store().getInt(saved::Sound)) / 100.0f * 1.2f;
  if (SceneObject* t = tube.get()) tubeRest_ = t->transform().localPosition();
  startRoutine(AttackController());
}

Routine TankController::AttackController() {
  // The clock runs from the tank's first frame, not from its last shot: a kart that leaves and
  // comes back within one reload gets no extra shot.
  while (true) {
    RaceState* race = race_.get();
    if (!race || race->isWin) co_return;
    isReady = true;
    co_await WaitSeconds{kReloadSeconds};
  }
}

void TankController::update() {
  if (SceneObject* t = tube.get()) {
    // A sharp kick, a slower run-out: the square of what is left of it.
    recoil_ = std::max(0.0f, recoil_ - static_cast<float>(world().time().deltaTime) / kRunOutSeconds);
    t->transform().setLocalPosition(tubeRest_ - Vec3(0, 0, kRecoil * recoil_ * recoil_));
  }
  SceneObject* target = kart.get();
  if (!target) return;
  const Vec3 at = target->transform().position();
  if (SceneObject* h = head.get()) {
    Transform& t = h->transform();
    const Vec3 level(at.x, t.position().y, at.z);
    if (glm::length(level - t.position()) > 1e-4f) t.lookAt(level);
  }
  if (SceneObject* m = muzzle.get()) {
    Transform& t = m->transform();
    const Vec3 d = at - t.position();
    // Straight up or down the up hint is no use: keep the last pose.
    if (glm::length(d) > 1e-4f && std::abs(glm::normalize(d).y) < 0.999f) t.lookAt(at);
  }
}

void TankController::onTriggerEnter(Collider& other) {
  if (other.object().name() != names::kKart) return;
  stopRoutine(attack_);
  attack_ = startRoutine(Attack());
}

void TankController::onTriggerExit(Collider& other) {
  if (other.object().name() != names::kKart) return;
  stopRoutine(attack_);
  attack_ = 0;
}

Routine TankController::Attack() {
  co_await WaitSeconds{kFirstShotDelay};
  while (true) {
    if (isReady) {
      isReady = false;
      fire();
    }
    co_await NextFrame{};
  }
}

void TankController::fire() {
  if (AudioSource* s = sound_.get()) s->play();
  recoil_ = 1;
  SceneObject* from = spawn.get();
  if (!from || !bullet) return;
  SceneObject& shell = world().instantiate(bullet, from->transform().position(), from->transform().rotation());
  if (auto* s = shell.getComponent<Shell>()) s->seed = random_.next();
}

}  // namespace kart
