/*
 * Judges each checkpoint entry by comparing nowCheckpoint, the one just entered, with
 * actingCheckpoint, the last one passed in order. The next number in order earns a coin and a new
 * marker, except at the last checkpoint; the finish after the last checkpoint closes a lap or wins
 * the race; a wrong number sends the kart back. Progress lives in RaceState, while totals and the
 * best time go to the store. Before the final lap a routine drops a banner down the screen.
 */
#include "race/checkpoints_controller.h"

#include <string>

#include "platform/core/world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/render_components.h"
#include "platform/store/store.h"
#include "platform/ui/ui_rect.h"
#include "race/kart_controller.h"
#include "race/race_state.h"
#include "saved/game_ids.h"
#include "saved/saved_keys.h"

namespace kart {

namespace {

constexpr float kMarkerHeight = 5;
constexpr float kBannerFall = 250;  // canvas units per second
constexpr float kBannerFade = 5;    // alpha per second

// The banner is a UI element: it moves through its rectangle when it has one.
void moveDown(SceneObject& banner, float amount) {
  if (auto* rect = banner.getComponent<UiRect>()) {
    rect->anchoredPosition.y -= amount;
  } else {
    Vec3 p = banner.transform().position();
    banner.transform().setPosition({p.x, p.y - amount, p.z});
  }
}

}  // namespace

void CheckpointsController::awake() {
  // The cached state comes first because race() is used from here on, and the zeroes must precede
  // Spawn, which then marks point 1.
  race_ = &RaceState::of(*this);
  race().nowCheckpoint = 0;
  race().actingCheckpoint = 0;
  race().circles = 0;
  Spawn();
  const float volume = static_cast<float>(store().getInt(saved::Sound)) / 100.0f;
  if (checkpoint) checkpoint->volume = volume;
  if (finish) finish->volume = volume;
}

SceneObject* CheckpointsController::point(int number) const {
  if (number < 0 || number >= static_cast<int>(points.size())) return nullptr;
  return points[static_cast<std::size_t>(number)].get();
}

// Relies on nowCheckpoint being current: after checkpoint 4 the marker stands at 5. Past the end
// of the points nothing is created and destroy keeps its old marker.
void CheckpointsController::Spawn() {
  SceneObject* next = point(race().nowCheckpoint + 1);
  tr = next;
  if (!next) return;
  Vec3 p = next->transform().position();
  destroy = &world().instantiate(markerTemplate, {p.x, kMarkerHeight, p.z}, next->transform().rotation());
}

void CheckpointsController::Select() {
  Spawn();
  store().setInt(saved::Checkpoints, store().getInt(saved::Checkpoints) + 1);
  if (coinAnim) coinAnim->setActive(true);
  if (kart)
    if (auto* kc = kart->getComponent<KartController>()) kc->SetCoin();
}

void CheckpointsController::Checking() {
  RaceState& rs = race();
  std::uint8_t& nowCheckpoint = rs.nowCheckpoint;
  std::uint8_t& actingCheckpoint = rs.actingCheckpoint;
  std::uint8_t& circles = rs.circles;
  // The references below write through to RaceState, so these copies keep the values the decision
  // is based on.
  const std::uint8_t now = nowCheckpoint;
  const std::uint8_t act = actingCheckpoint;

  if (now == 0 && act == kLastCheckpoint) {
    ++rs.checkpointsPassed;
    rs.passClock = rs.time;
    if (finish) finish->play();
    ++circles;
    if (circles < kLaps) {
      // The counter holds finished laps and the label shows the lap now starting: after the first
      // finish it reads 2.
      if (text) text->text = std::to_string(circles + 1) + "/" + std::to_string(kLaps);
      nowCheckpoint = 0;
      // With this back at 0, checkpoint 1 is again the next in order.
      actingCheckpoint = 0;
      Select();
      // The old coins are found by the name the new set is about to receive, so they must go
      // first.
      if (SceneObject* old = world().find(names::kCoinsCopy)) world().destroy(*old);
      world().instantiate(coins, Vec3(0.0f), identityRotation()).setName(names::kCoinsCopy);
      if (SceneObject* confetti = world().find(names::kConfetti))
        if (auto* ps = confetti->getComponent<ParticleSystem>()) ps->play();
    } else {
      Store& s = store();
      s.setInt(saved::Races, s.getInt(saved::Races) + 1);
      s.setInt(saved::Diamond, s.getInt(saved::Diamond) + 1);
      const std::int32_t seconds = rs.time / Time::kPhysicsStepsPerSecond;
      // Without the hasKey test a first result would be compared with a time that was never
      // stored. Seconds are whole, the fraction dropped by the integer division.
      if (!s.hasKey(saved::MinTime) || seconds < s.getInt(saved::MinTime)) s.setInt(saved::MinTime, seconds);
      rs.isWin = true;
      if (panelResults) panelResults->setActive(true);
    }
    if (circles == kLaps - 1) startRoutine(LastCircle());
    return;
  }

  if (now == act + 1) {
    actingCheckpoint = now;
    ++rs.checkpointsPassed;
    rs.passClock = rs.time;
    if (SceneObject* marker = destroy.get()) {
      if (auto* sr = marker->getComponent<SpriteRenderer>()) sr->color = {0, 1, 0, 0.3f};
      // The passed marker stays green for a second. This must happen before Select, whose Spawn
      // puts the next marker into destroy.
      world().destroy(*marker, 1.0);
    }
    if (checkpoint) checkpoint->play();
    // The finish line stays unmarked: passing the last checkpoint gives no coin.
    if (now != kLastCheckpoint) Select();
    return;
  }

  // Entering the same checkpoint again changes nothing, and neither does crossing the start before
  // checkpoint 1.
  if (now == act) return;

  // Skipped ahead or drove backwards: back onto the last checkpoint passed in order.
  tp(static_cast<std::int8_t>(act - now));
}

// The offset counts from nowCheckpoint: with 3 passed last and 7 entered, a is -4 and the kart
// lands on point 3. Its velocity is cleared so that it does not carry its speed along.
void CheckpointsController::tp(int a) {
  SceneObject* k = kart.get();
  if (!k) return;
  if (auto* body = k->getComponent<RigidBody>()) body->setVelocity(Vec3(0.0f));
  SceneObject* target = point(race().nowCheckpoint + a);
  tr = target;
  if (!target) return;
  k->transform().setPosition(target->transform().position());
  k->transform().setRotation(target->transform().rotation());
}

// Fades the banner in while it falls fast, lets it creep, then drops it out while fading. At 5
// alpha per second the first phase takes about 0.18 s and 45 units.
Routine CheckpointsController::LastCircle() {
  co_await WaitSeconds{0.5};
  UiText* banner = lastCircleText.get();
  if (!banner) co_return;
  banner->setEnabled(true);
  banner->color = {0.9f, 1, 0, 0};

  while (true) {
    // The banner can be destroyed during a wait, so the reference is read again after each one.
    if (!(banner = lastCircleText.get())) co_return;
    const auto dt = static_cast<float>(world().time().deltaTime);
    moveDown(banner->object(), kBannerFall * dt);
    if (banner->color.a >= 0.9f) break;
    banner->color.a += kBannerFade * dt;
    co_await NextFrame{};
  }
  // Seventy steps of 0.1 creep 7 units in at least 0.7 s, which keeps the text readable.
  for (int n = 0; n < 70; ++n) {
    if (!(banner = lastCircleText.get())) co_return;
    moveDown(banner->object(), 0.1f);
    co_await WaitSeconds{0.01};
  }
  isPingToPong = true;
  co_await NextFrame{};
  while (true) {
    if (!(banner = lastCircleText.get())) co_return;
    const auto dt = static_cast<float>(world().time().deltaTime);
    moveDown(banner->object(), kBannerFall * dt);
    if (!(banner->color.a > 0)) break;
    banner->color.a -= kBannerFade * dt;
    co_await NextFrame{};
  }
  world().destroy(banner->object(), 0.1);
  // Ends whatever routines this component still has running, so nothing may follow it here.
  stopAllRoutines();
}

}  // namespace kart
