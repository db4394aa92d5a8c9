#include "race/autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/world.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/ui_elements.h"
#include "race/canisters.h"
#include "race/drive_control_names.h"
#include "race/kart_controller.h"
#include "race/race_state.h"
#include "saved/game_ids.h"

namespace kart {

namespace {

constexpr const char* kControlNames[] = {controls::kForwardPedal, controls::kReversePedal, controls::kRightArrow,
                                         controls::kLeftArrow};
constexpr float kWheelBase = 1.44f;   // m between the axles of the race kart
constexpr float kSteerSlack = 0.3f;   // degrees the wheels may be off before the arrows move
constexpr float kStuckSpeed = 0.8f;   // m/s
constexpr float kStuckSeconds = 1.5f;
constexpr float kBackOutSeconds = 1.2f;
constexpr float kLostDistance = 25;   // further than this from the line: search all of it

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

// Signed angle in degrees from `forward` to `to`, positive to the right, in the ground plane.
float angleTo(Vec3 forward, Vec3 right, Vec3 to) {
  return glm::degrees(std::atan2(glm::dot(to, right), glm::dot(to, forward)));
}

}  // namespace

void Autopilot::findRace() {
  SceneObject* k = world().find(names::kKart);
  kart_ = k;
  controller_ = k ? k->getComponent<KartController>() : nullptr;
  body_ = k ? k->getComponent<RigidBody>() : nullptr;
  for (int c = 0; c < kControls; ++c) controls_[static_cast<std::size_t>(c)] = world().find(kControlNames[c]);
  held_ = {};
  stuckSeconds_ = reverseSeconds_ = overSeconds_ = 0;
  if (k) pathIndex_ = nearestPathIndex(k->transform().position());

  const std::size_t n = path.size();
  curvature_.assign(n, 0);
  constexpr std::size_t kSpan = 3;  // points either side that measure the bend
  for (std::size_t i = 0; n > 2 * kSpan && i < n; ++i) {
    const Vec3 a = path[(i + n - kSpan) % n], b = path[i], c = path[(i + kSpan) % n];
    const Vec3 in = flat(b - a), out = flat(c - b);
    const float turn = std::acos(std::clamp(glm::dot(glm::normalize(in), glm::normalize(out)), -1.0f, 1.0f));
    curvature_[i] = turn / std::max(0.5f * (glm::length(in) + glm::length(out)), 1e-3f);
  }
}

bool Autopilot::raceOver(float dt) {
  // The race scene's names: the offer panel with its watch button, and the results panel.
  if (world().find(names::kPanelResults)) return true;
  SceneObject* offer = world().find(names::kPanelVideo);
  if (!offer) return true;
  offerShownSeconds_ += dt;
  if (!offerTaken_ && offerShownSeconds_ >= offerSeconds) {
    offerTaken_ = true;
    if (SceneObject* watch = offer->findChild("Watch"))
      if (auto* button = watch->getComponent<UiButton>()) button->clickFromInput();
  }
  return false;
}

std::size_t Autopilot::nearestPathIndex(Vec3 position) {
  const std::size_t n = path.size();
  if (n == 0) return 0;
  auto dist = [&](std::size_t i) { return glm::length(flat(path[i % n] - position)); };
  std::size_t best = pathIndex_ % n;
  float bestDist = dist(best);
  auto consider = [&](std::size_t i) {
    if (float d = dist(i); d < bestDist) best = i % n, bestDist = d;
  };
  // Usually just ahead of where it was; after a teleport or a spin, anywhere.
  for (std::size_t k = 0; k < 40; ++k) consider(pathIndex_ + k);
  for (std::size_t k = 1; k < 10; ++k) consider(pathIndex_ + n - k);
  if (bestDist > kLostDistance)
    for (std::size_t i = 0; i < n; ++i) consider(i);
  return best;
}

float Autopilot::targetSpeed(std::size_t from, float speed) const {
  const std::size_t n = path.size();
  if (n < 2) return topSpeed;
  const float spacing = glm::length(flat(path[1] - path[0]));
  const float horizon = speed * speed / (2 * braking) + 30;
  float target = topSpeed;
  for (std::size_t k = 0; static_cast<float>(k) * spacing < horizon && k < n; ++k) {
    const float bend = std::sqrt(lateralGrip / std::max(curvature_[(from + k) % n], 1e-4f));
    const float ahead = static_cast<float>(k) * spacing;
    target = std::min(target, std::sqrt(bend * bend + 2 * braking * ahead));
  }
  return target;
}

void Autopilot::set(Control c, bool down) {
  auto i = static_cast<std::size_t>(c);
  if (held_[i] == down) return;
  SceneObject* control = controls_[i].get();
  if (!control) return;
  held_[i] = down;
  PointerEvent e;
  e.pointerId = 90 + static_cast<int>(c);  // a finger per control
  if (down) world().deliverPointerDown(*control, e);
  else world().deliverPointerUp(*control, e);
}

void Autopilot::apply(std::array<bool, kControls> wanted) {
  // Releases first: letting go of either control of a pair clears the command of both, so a
  // press made before the other's release would be lost.
  for (int c = 0; c < kControls; ++c)
    if (!wanted[static_cast<std::size_t>(c)]) set(static_cast<Control>(c), false);
  for (int c = 0; c < kControls; ++c)
    if (wanted[static_cast<std::size_t>(c)]) set(static_cast<Control>(c), true);
}

void Autopilot::update() {
  if (!kart_) {
    findRace();
    if (!kart_) return;
  }
  if (!controller_ || !body_ || path.empty()) return;

  const RaceState* race = world().service<RaceState>();
  if (!race) return;  // not a race scene
  if (race->isWin) {
    apply({});
    if (!raceOver(static_cast<float>(world().time().unscaledDeltaTime))) return;
    overSeconds_ += static_cast<float>(world().time().unscaledDeltaTime);
    if (quitWhenOver && overSeconds_ >= 1) world().requestQuit();
    return;
  }
  offerTaken_ = false;
  offerShownSeconds_ = 0;
  const auto dt = static_cast<float>(world().time().deltaTime);
  if (dt <= 0 || !controller_->isTimerCan) return;  // paused, or before the start signal
  drive(dt);
}

void Autopilot::drive(float dt) {
  const Transform& t = kart_->transform();
  const Vec3 pos = t.position();
  const Vec3 forward = glm::normalize(flat(t.forward()) + Vec3(0, 1e-6f, 0));
  const Vec3 right = Vec3(forward.z, 0, -forward.x);
  const float speed = glm::length(flat(body_->velocity()));
  const std::size_t n = path.size();

  pathIndex_ = nearestPathIndex(pos);
  const float spacing = n > 1 ? glm::length(flat(path[1] - path[0])) : 1.0f;
  const float lookAhead = std::clamp(6 + 0.5f * speed, 8.0f, 24.0f);
  Vec3 target = path[(pathIndex_ + static_cast<std::size_t>(lookAhead / spacing)) % n];

  const auto ahead = [&](float reachUnits) {
    return [&, reachUnits](Vec3 to) {
      const float d = glm::length(to);
      return d < reachUnits && d > 1e-3f && glm::dot(to / d, forward) > 0.5f;
    };
  };
  if (mode == Mode::Race && controller_->gasoline < lowGasoline) {
    if (SceneObject* can = nearestCanister(controller_->Gasoline, pos, ahead(canisterReach))) target = can->transform().position();
  } else if (mode == Mode::Dry && nearestCanister(controller_->Gasoline, pos, ahead(4 * lookAhead))) {
    // Past the row on a parallel line: the canisters stand on the centre line.
    const std::size_t at = (pathIndex_ + static_cast<std::size_t>(lookAhead / spacing)) % n;
    const Vec3 along = flat(path[(at + 1) % n] - path[at]);
    target += glm::normalize(Vec3(along.z, 0, -along.x) + Vec3(1e-6f, 0, 0)) * dryClearance;
  }
  const float angle = angleTo(forward, right, flat(target - pos));

  if (reverseSeconds_ > 0) {
    // Backing out of a wall: reverse with the wheels turned the other way.
    reverseSeconds_ -= dt;
    apply({false, true, angle < 0, angle > 0});
    return;
  }

  // Pure pursuit: the steer angle that puts the kart on an arc through the target. The arrows
  // only push the wheels toward ±15° or let them return to straight, so the driver holds an
  // arrow while the wheels are short of that angle and lets go once they are past it.
  const float reach = std::max(glm::length(flat(target - pos)), 1.0f);
  const float wanted = glm::degrees(std::atan(2 * kWheelBase * std::sin(glm::radians(angle)) / reach));
  const float steer = controller_->Horizontal;
  const bool toRight = wanted > steer + kSteerSlack && wanted > 0;
  const bool toLeft = wanted < steer - kSteerSlack && wanted < 0;

  const float cruise = mode == Mode::Line ? std::numeric_limits<float>::max() : targetSpeed(pathIndex_, speed);
  const bool accelerate = speed < cruise;
  const bool brake = !accelerate && speed > cruise + 2 && speed > 6;  // reverse torque brakes
  // A pedal held through an empty tank no longer drives once a canister refills it: the
  // driver lifts and presses again.
  const std::int32_t vertical = world().service<RaceState>()->Vertical;
  if (held_[Forward] && vertical != KartController::kPedalTorque) set(Forward, false);
  if (held_[Reverse] && vertical != -KartController::kPedalTorque) set(Reverse, false);
  apply({accelerate, brake, toRight, toLeft});

  stuckSeconds_ = held_[Forward] && speed < kStuckSpeed ? stuckSeconds_ + dt : 0;
  if (stuckSeconds_ > kStuckSeconds) {
    stuckSeconds_ = 0;
    reverseSeconds_ = kBackOutSeconds;
  }
}

}  // namespace kart
