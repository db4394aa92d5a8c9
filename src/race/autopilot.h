#pragma once
// The built-in driver for demos, tests and benchmarks. It drives only as a finger would: by
// pressing and releasing the on-screen pedals and steering arrows. It follows the course's
// centre line toward the next checkpoint and backs out when stuck. Racing, it lifts and brakes
// before bends and turns off to a canister when the tank runs low; as a newcomer, it keeps the
// line at full throttle; running dry, it steers round the canisters. When the race is lost and
// the revive offer shows, it presses the offer's watch button.
#include <array>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

namespace kart {

class KartController;
class RigidBody;

class Autopilot : public Component {
 public:
  // The course's centre line: closed, evenly spaced, in driving order, starting at checkpoint 0.
  std::vector<Vec3> path;
  // Ask the world to quit one second (of real frame time) after the race is over.
  bool quitWhenOver = true;
  enum class Mode {
    Race,     // lifts for bends, turns off to a canister when the tank runs low
    Line,     // the centre line at full throttle, never a turn for a canister
    Dry,      // racing, but round the canisters: the tank runs empty
  };
  Mode mode = Mode::Race;
  // While the revive offer is up the driver takes it, after this long, by pressing its button.
  float offerSeconds = 0.5f;
  float lowGasoline = 0.8f;    // below this a canister ahead becomes the target
  float canisterReach = 90;    // units: how far ahead a canister is worth turning for
  float dryClearance = 5;      // units to the side of the line while passing canisters, running dry
  float lateralGrip = 9;       // m/s² the driver dares in a bend
  float braking = 9;           // m/s² the driver counts on when slowing for a bend
  float topSpeed = 40;         // m/s: never aims higher

  void update() override;

 private:
  enum Control { Forward, Reverse, Right, Left, kControls };
  void findRace();
  // The race is lost: take the revive offer while it shows; true once the race is over for good.
  bool raceOver(float dt);
  void drive(float dt);
  void set(Control c, bool down);
  void apply(std::array<bool, kControls> wanted);
  std::size_t nearestPathIndex(Vec3 position);
  float targetSpeed(std::size_t from, float speed) const;

  Ref<SceneObject> kart_;
  Ref<KartController> controller_;  // on kart_, valid while kart_ is
  Ref<RigidBody> body_;             // on kart_
  std::array<Ref<SceneObject>, kControls> controls_;
  std::array<bool, kControls> held_{};
  std::vector<float> curvature_;  // 1/radius at each path point
  std::size_t pathIndex_ = 0;
  float stuckSeconds_ = 0;
  float reverseSeconds_ = 0;
  float overSeconds_ = 0;
  float offerShownSeconds_ = 0;
  bool offerTaken_ = false;
};

}  // namespace kart
