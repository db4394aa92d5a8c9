/*
 * Folds the track layout's numbers one by one into a 64-bit hash. Each step builds on the one
 * before, so reordering the calls changes the fingerprint even of an unchanged course.
 */
#include "scenes/course_fingerprint.h"

#include <bit>

#include "scenes/race_track.h"

namespace kart {

namespace {

struct Fnv {
  std::uint64_t h = 1469598103934665603ull;
  void bytes(std::uint32_t v) {
    // Taken by shifts, lowest byte first, so the machine's byte order does not matter.
    for (int i = 0; i < 4; ++i) h = (h ^ ((v >> (8 * i)) & 0xff)) * 1099511628211ull;
  }
  void operator()(float v) { bytes(std::bit_cast<std::uint32_t>(v)); }
  void operator()(int v) { bytes(static_cast<std::uint32_t>(v)); }
  void operator()(const race_track::Placement& p) { (*this)(p.fraction), (*this)(p.lateral); }
  // The length goes in first to mark where a list ends; without it coin rows A, B and canister row
  // C would hash like A and then B, C.
  template <class T, class Fn>
  void list(const std::vector<T>& items, Fn each) {
    (*this)(static_cast<int>(items.size()));
    for (const T& t : items) each(t);
  }
};

}  // namespace

std::uint64_t courseFingerprint() {
  const race_track::Layout& l = race_track::layout();
  Fnv f;
  f.list(l.controlPoints, [&](Vec2 p) { f(p.x), f(p.y); });
  for (float v : {l.roadWidth, l.barrierHeight, l.barrierThickness, l.checkpointDepth, l.startBehindLine, l.healingFieldRadius}) f(v);
  f(l.checkpointCount);
  f.list(l.coins, [&](const race_track::CoinRow& c) { f(c.first), f(c.count), f(c.spacing); });
  f.list(l.canisters, [&](const race_track::CanisterRow& c) { f(c.first), f(c.count), f(c.spacing); });
  f.list(l.healingFields, [&](const race_track::Placement& p) { f(p); });
  f.list(l.tanks, [&](const race_track::TankSpot& t) { f(t.at), f(t.range); });
  f.list(l.windmills, [&](const race_track::Placement& p) { f(p); });
  f.list(l.bigWheels, [&](const race_track::Placement& p) { f(p); });
  return f.h;
}

}  // namespace kart
