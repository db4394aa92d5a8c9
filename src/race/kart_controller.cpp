/*
 * Turns the commands in RaceState into wheel torque and steering each physics step, then derives
 * speed, gauges, engine sound and the clock from the result. Other events feed the same state:
 * canisters refill the tank, crashes pass damage to HealthController, and falls go back to the
 * checkpoints controller. An empty tank, the time limit or lost health all end in Win(), which
 * isWin keeps from running twice; NewLive() clears that flag to let the race go on. awake() must
 * run first, since race() dereferences the Ref it sets.
 */
#include "race/kart_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/render_components.h"
#include "platform/store/store.h"
#include "race/checkpoints_controller.h"
#include "race/health_controller.h"
#include "race/race_state.h"
#include "saved/game_ids.h"
#include "saved/saved_keys.h"

namespace kart {

namespace {

constexpr float kGasolinePerStep = 0.0003f;  // a full tank lasts about 3,334 steps of pedal
constexpr float kLowGasoline = 0.1f;
constexpr float kSteerRate = 7;    // per second, toward the held arrow
constexpr float kReturnRate = 15;  // per second, back to straight
constexpr float kFallHeight = -5;

// Clamping t keeps a long step from overshooting the target.
float ease(float value, float target, float t) { return value + (target - value) * std::clamp(t, 0.0f, 1.0f); }

}  // namespace

// With 50 steps a second, 3725 steps give 1 minute, 14 seconds and 25 steps over, so "01:14:50".
// The integer factor 100 / kSteps is exact only while the step rate divides 100.
std::string KartController::clockText(std::int32_t steps) {
  constexpr int kSteps = Time::kPhysicsStepsPerSecond;
  int minutes = steps / Time::kPhysicsStepsPerMinute;
  int seconds = steps / kSteps - 60 * minutes;
  int hundredths = 100 / kSteps * (steps % kSteps);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", minutes, seconds, hundredths);
  return buf;
}

void KartController::awake() {
  race_ = &RaceState::of(*this);
  startRoutine(TimerIsCan());
  race().time = 0;
  race().isWin = false;
  race().isCanImpact = true;
  // The baseline that SetCoin() subtracts to show only this race's coins.
  moneyPlay = store().getInt(saved::MoneyPlay);
  sound = static_cast<float>(store().getInt(saved::Sound)) / 100.0f;
  for (auto* src : {&engine1, &engine2, &impact, &coin, &gasolineAudio})
    if (AudioSource* a = src->get()) a->volume = sound;
  rb = object().getComponent<RigidBody>();
}

// ---------------------------------------------------------------- driving step

void KartController::fixedUpdate() { drive(); }

void KartController::drive() {
  const float dt = static_cast<float>(world().time().dt());
  RaceState& rs = race();

  // Fuel is handled before the wheels, so the step that empties the tank already sends them zero
  // torque.
  if (rs.Vertical != 0) {
    gasoline -= kGasolinePerStep;
    if (gasolineBar) gasolineBar->fillAmount = gasoline;
    if (gasoline < kLowGasoline && gas) gas->setActive(true);
    if (gasoline < 0) {
      // Vertical is 0 from now on, so this branch runs once per empty tank.
      rs.isCan = false;
      rs.Vertical = 0;
      startRoutine(Wait2());
    }
  }

  if (rs.HorizontalInt != 0) {
    // At 0.02 s a step this closes 14% of the gap: from 0 toward 15 the angle goes 2.1, then about
    // 3.9. Releasing the arrow removes 30% a step until the angle is within 0.01 and snaps to 0.
    Horizontal = ease(Horizontal, static_cast<float>(rs.HorizontalInt), kSteerRate * dt);
  } else if (Horizontal > -0.01f && Horizontal < 0.01f) {
    Horizontal = 0;
  } else {
    Horizontal = ease(Horizontal, 0, kReturnRate * dt);
  }

  for (i = 0; i < 4; ++i) {
    WheelCollider* wheel = wheels[static_cast<std::size_t>(i)].get();
    if (!wheel) continue;
    if (i < 2) {
      wheel->motorTorque = static_cast<float>(rs.Vertical);
      wheel->steerAngle = Horizontal;
    }
    // Only the rotation is copied: the visual wheels keep their place in the body.
    Vec3 pos;
    Quat rot;
    wheel->getWorldPose(pos, rot);
    if (SceneObject* visual = wheelsVisuals[static_cast<std::size_t>(i)].get()) visual->transform().setRotation(rot);
  }

  // A body speed of 30 shows as 120; without a body the display stays at 0.
  velocity = rb ? std::min(4.0f * glm::length(rb->velocity()), kMaxDisplaySpeed) : 0.0f;
  const auto whole = static_cast<std::int32_t>(velocity);
  if (kmhText) kmhText->text = std::to_string(whole);
  // The needle stands at 106° at rest, 11° at 100 km/h and -103° at the 220 cap.
  if (arrow) arrow->transform().setLocalRotation(eulerDegrees(0, 0, 106.0f - 0.95f * velocity));

  if (whole > MaxSpeed) {
    MaxSpeed = whole;
    // The store is written only when this race beats the saved record, not at each new high of the
    // race.
    if (store().getInt(saved::MaxSpeed) < whole) store().setInt(saved::MaxSpeed, whole);
  }

  // Wheel 1 stands for the drivetrain; the absolute value keeps the pitch from going negative in
  // reverse.
  const float r = wheels[1] ? std::abs(wheels[1]->rpm()) : 0.0f;
  if (engine1) {
    engine1->volume = velocity * 0.02f * sound;
    engine1->pitch = velocity * r * 0.00001f;
  }
  if (engine2) {
    engine2->volume = sound * (0.25f + 0.012f * velocity);
    engine2->pitch = ease(engine2->pitch, 0.2f + velocity * r * 0.000002f, 3 * dt);
  }

  // Everything above still runs before the start delay is over and after the race has ended; only
  // the clock stops here.
  if (rs.isWin || !isTimerCan) return;
  ++rs.time;
  if (rs.time >= kTimeLimitSteps) Win();
  if (timer) timer->text = clockText(rs.time);
}

// ---------------------------------------------------------------- per frame

void KartController::update() {
  // An offset of 0 returns the kart to the checkpoint it entered last, in order or not.
  if (transform().position().y < kFallHeight)
    if (CheckpointsController* cc = checkpoints.get()) cc->tp(0);
  // Tilt reaches the 20° limit at 0.4; a reading of 0.2 steers 10°.
  if (isAcceleration && !race().isWin) Horizontal = std::clamp(50.0f * input().acceleration.x, -20.0f, 20.0f);
  if (rudder) rudder->transform().setLocalRotation(eulerDegrees(45, 0, -2 * Horizontal));
}

// ---------------------------------------------------------------- routines

Routine KartController::TimerIsCan() {
  co_await WaitSeconds{3};
  isTimerCan = true;
}

Routine KartController::Wait2() {
  co_await WaitSeconds{3};
  // A canister picked up during the wait has refilled the tank, and the race goes on.
  if (gasoline <= 0) Win();
}

Routine KartController::Wait() {
  co_await WaitSeconds{1};
  if (coin) coin->pitch = 1;
}

// ---------------------------------------------------------------- race end and coins

void KartController::Win() {
  if (race().isWin) return;
  race().isWin = true;
  // The revive offer comes first; once that panel is gone from the scene, the results open
  // directly.
  if (SceneObject* video = panelVideo.get()) video->setActive(true);
  else if (panelResults) panelResults->setActive(true);
  if (bg) bg->setActive(true);
}

void KartController::SetCoin() {
  // Cancelling the pending reset lets the pitch climb by 0.2 for each coin taken within a second
  // of the last: 1.2, 1.4, 1.6. After a second without one, Wait() sets it back to 1.
  stopRoutine(coinWait_);
  coinWait_ = startRoutine(Wait());
  ++race().coinsPaid;
  if (coin) {
    coin->pitch += 0.2f;
    coin->play();
  }
  const std::int32_t total = store().getInt(saved::MoneyPlay) + 1;
  store().setInt(saved::MoneyPlay, total);
  if (money) money->text = std::to_string(store().getInt(saved::MoneyPlay) - moneyPlay);
}

// ---------------------------------------------------------------- race events

void KartController::onTriggerEnter(Collider& other) {
  SceneObject& o = other.object();
  if (o.name() == names::kCoin) {
    // Removal waits for the end of the frame; a coin touched twice before then counts once.
    if (o.isRemoved()) return;
    SetCoin();
    world().destroy(o);
    return;
  }
  if (o.name() == names::kGasoline) {
    gasoline = 1;
    if (gasolineBar) gasolineBar->fillAmount = 1;
    if (gasolineAudio) gasolineAudio->play();
    // Each pickup flips both entries, so an inactive canister appears as the active one goes. With
    // two laps completed, entry 1 is destroyed instead of flipped.
    for (i = 0; i < 2 && i < static_cast<std::int32_t>(Gasoline.size()); ++i) {
      SceneObject* entry = Gasoline[static_cast<std::size_t>(i)].get();
      if (!entry) continue;  // already removed in the last lap
      if (i == 1 && race().circles == 2) world().destroy(*entry);
      else entry->setActive(!entry->activeSelf());
    }
    // Gives the pedals back after an empty tank, and clears isWin if the race had already ended.
    NewLive();
    if (gas) gas->setActive(false);
  }
}

void KartController::onCollisionEnter(const Collision& collision) {
  // Thresholds in fiftieths of the display speed: above 5 km/h it is heard, above 35 it hurts.
  const float s = velocity;
  if (!(s / 50 > 0.1f)) return;
  if (impact) impact->play();
  const bool floor = collision.other && collision.other->name() == names::kFloor;
  if (s / 50 > 0.7f && race().isCanImpact && !floor && healthController)
    healthController->_HealthController(s * 0.001f);
}

// Restores flags and panels only; health and gasoline are left as they are, so a caller must
// refill them itself.
void KartController::NewLive() {
  race().isCan = true;
  race().isWin = false;
  if (SceneObject* p = world().find(names::kPauseButton))
    if (auto* button = p->getComponent<UiButton>()) button->interactable = true;
  if (bg) bg->setActive(false);
  if (panelVideo) panelVideo->setActive(false);
  if (gas) gas->setActive(false);
}

void KartController::Flicker() {
  race().isCanImpact = false;
  startRoutine(FlickerLoop());
}

void KartController::setVisible(bool visible) {
  auto show = [visible](SceneObject* o) {
    if (!o) return;
    // Only the renderer is switched, so the objects stay active while hidden.
    if (auto* r = o->getComponent<MeshRenderer>()) r->setEnabled(visible);
  };
  show(kart.get());
  show(rudder.get());
  for (auto& w : wheelsVisuals) show(w.get());
  if (backNumber) backNumber->setActive(visible);
}

Routine KartController::FlickerLoop() {
  // Odd passes hide and even ones show, so the tenth leaves the kart visible. Five pairs of 0.15
  // and 0.3 s make the 2.25 s of protection.
  for (int k = 1; k <= 10; ++k) {
    const bool visible = k % 2 == 0;
    setVisible(visible);
    co_await WaitSeconds{visible ? 0.3 : 0.15};
  }
  race().isCanImpact = true;
}

void KartController::Pause() {
  if (!panelPause) return;
  // The panel's own active flag is the pause state, so anything else that toggles it changes what
  // the next call does.
  const bool pausing = !panelPause->activeSelf();
  if (pause) pause->sprite = sprites[pausing ? 1 : 0];
  panelPause->setActive(pausing);
  // For the first 200 steps of the clock, 4 s, the background is left untouched.
  if (race().time > 200 && bg) bg->setActive(pausing);
  world().setTimeScale(pausing ? 0 : 1);
}

void KartController::onApplicationFocus(bool focused) {
  // Pause() is a toggle, so losing focus while already paused must not call it, or the race would
  // resume.
  if (!focused && panelPause && !panelPause->activeSelf() && !race().isWin) Pause();
}

}  // namespace kart
