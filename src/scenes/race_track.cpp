#include "scenes/race_track.h"

#include <cmath>

namespace kart::race_track {

const Layout& layout() {
  static const Layout course = [] {
    Layout l;
    // About 1,500 units a lap: a long start straight, a wide right-hander, an S through the
    // back, and a long sweep home. Corners are wide enough to take near full speed with a lift.
    l.controlPoints = {
        {0, 0},      {150, 0},    {260, 30},   {300, 130},  {250, 230},  {150, 260}, {60, 220},
        {-20, 260},  {-130, 280}, {-240, 240}, {-290, 140}, {-250, 40},  {-150, 0},
    };
    l.roadWidth = 16;
    l.barrierHeight = 1.2f;
    l.barrierThickness = 1.0f;
    l.checkpointCount = 15;
    l.checkpointDepth = 3;
    l.startBehindLine = 8;
    l.coins = {
        {{0.04f, 0}, 6, 7},  {{0.12f, -3}, 5, 6}, {{0.20f, 3}, 5, 6},  {{0.30f, 0}, 6, 6},
        {{0.38f, -4}, 4, 6}, {{0.50f, 0}, 6, 6},  {{0.58f, 3}, 5, 6},  {{0.66f, 0}, 5, 6},
        {{0.76f, -3}, 5, 6}, {{0.84f, 0}, 6, 6},  {{0.92f, 4}, 4, 6},
    };
    // A full tank lasts about 1.2 laps at full throttle, so every driver needs them: a row on the
    // centre line of each entry, where a driver who only follows the road runs into one, on
    // straights (seen from afar, under their beacons) before the entries take turns.
    l.canisters = {{{0.45f, 0}, 3, 14}, {{0.95f, 0}, 3, 14}};
    l.healingFields = {{0.22f, 0}, {0.70f, 0}};
    l.healingFieldRadius = 5;
    // On the outside of the bends, 17 units off the centre line: the kart drives toward a tank
    // as it comes into the bend, so its shells can hit; a range reaching 22 units each way gives
    // about one shot a pass. The autopilot takes two or three hits a race and still finishes.
    l.tanks = {{{0.19f, 17}, 22}, {{0.34f, 17}, 22}, {{0.47f, -17}, 22}, {{0.69f, 17}, 22}, {{0.84f, 17}, 22}};
    l.windmills = {{0.08f, -30}, {0.33f, 34}, {0.55f, -32}, {0.79f, 30}};
    l.bigWheels = {{0.06f, 6.5f}, {0.27f, -6.5f}, {0.52f, 6.5f}, {0.73f, -6.5f}, {0.96f, 6.5f}};
    return l;
  }();
  return course;
}

namespace {

// Centripetal Catmull-Rom between p1 and p2 (no cusps or loops on uneven spacing).
Vec2 catmullRom(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float t) {
  auto knot = [](float ti, Vec2 a, Vec2 b) { return ti + std::sqrt(glm::length(b - a)); };
  const float t0 = 0, t1 = knot(t0, p0, p1), t2 = knot(t1, p1, p2), t3 = knot(t2, p2, p3);
  const float u = t1 + (t2 - t1) * t;
  Vec2 a1 = p0 * ((t1 - u) / (t1 - t0)) + p1 * ((u - t0) / (t1 - t0));
  Vec2 a2 = p1 * ((t2 - u) / (t2 - t1)) + p2 * ((u - t1) / (t2 - t1));
  Vec2 a3 = p2 * ((t3 - u) / (t3 - t2)) + p3 * ((u - t2) / (t3 - t2));
  Vec2 b1 = a1 * ((t2 - u) / (t2 - t0)) + a2 * ((u - t0) / (t2 - t0));
  Vec2 b2 = a2 * ((t3 - u) / (t3 - t1)) + a3 * ((u - t1) / (t3 - t1));
  return b1 * ((t2 - u) / (t2 - t1)) + b2 * ((u - t1) / (t2 - t1));
}

}  // namespace

CentreLine::CentreLine(const Layout& layout, float spacing) : spacing_(spacing) {
  const auto& cp = layout.controlPoints;
  const std::size_t n = cp.size();
  std::vector<Vec2> dense;
  constexpr int kPerSegment = 64;
  for (std::size_t i = 0; i < n; ++i) {
    Vec2 p0 = cp[(i + n - 1) % n], p1 = cp[i], p2 = cp[(i + 1) % n], p3 = cp[(i + 2) % n];
    for (int k = 0; k < kPerSegment; ++k) dense.push_back(catmullRom(p0, p1, p2, p3, static_cast<float>(k) / kPerSegment));
  }
  dense.push_back(dense.front());

  float total = 0;
  for (std::size_t i = 1; i < dense.size(); ++i) total += glm::length(dense[i] - dense[i - 1]);
  const auto count = static_cast<std::size_t>(std::lround(total / spacing));
  spacing_ = total / static_cast<float>(count);
  length_ = total;

  // Walk the dense line and drop a point every spacing_ units.
  points_.reserve(count);
  float walked = 0, next = 0;
  for (std::size_t i = 1; i < dense.size() && points_.size() < count; ++i) {
    const float seg = glm::length(dense[i] - dense[i - 1]);
    while (next <= walked + seg && points_.size() < count) {
      const float t = seg > 0 ? (next - walked) / seg : 0;
      Vec2 p = dense[i - 1] + (dense[i] - dense[i - 1]) * t;
      points_.emplace_back(p.x, 0.0f, p.y);
      next += spacing_;
    }
    walked += seg;
  }
}

Pose CentreLine::at(float s) const {
  const auto n = static_cast<float>(points_.size());
  float f = std::fmod(s / spacing_, n);
  if (f < 0) f += n;
  const auto i = static_cast<std::size_t>(f) % points_.size();
  const std::size_t j = (i + 1) % points_.size();
  const float t = f - std::floor(f);
  Pose pose;
  pose.position = points_[i] + (points_[j] - points_[i]) * t;
  // Direction from a chord a few points wide, so it turns smoothly along curves.
  const std::size_t a = (i + points_.size() - 2) % points_.size(), b = (j + 2) % points_.size();
  Vec3 d = points_[b] - points_[a];
  d.y = 0;
  pose.forward = glm::normalize(d);
  pose.right = Vec3(pose.forward.z, 0, -pose.forward.x);  // +x is right of +z, seen from above
  return pose;
}

Pose CentreLine::at(Placement p) const {
  Pose pose = at(p.fraction * length_);
  pose.position += pose.right * p.lateral;
  return pose;
}

const CentreLine& centreLine() {
  static const CentreLine line(layout());
  return line;
}

const Scenery& scenery() {
  static const Scenery world = [] {
    Scenery s;
    // Pines on the hills' feet, broadleaf trees and bushes in the flat inside the loop, so that
    // every stretch of the lap has something passing by at the side.
    s.groves = {
        {{0.065f, -40}, 18, 10, Plant::Broadleaf}, {{0.07f, 30}, 16, 8, Plant::Bush},
        {{0.12f, -40}, 22, 14, Plant::Pine},      {{0.17f, 36}, 20, 12, Plant::Pine},
        {{0.24f, -30}, 14, 8, Plant::Bush},       {{0.29f, 42}, 24, 16, Plant::Pine},
        {{0.35f, -36}, 18, 10, Plant::Broadleaf}, {{0.41f, 34}, 16, 9, Plant::Broadleaf},
        {{0.47f, -44}, 24, 14, Plant::Pine},      {{0.53f, 30}, 14, 8, Plant::Bush},
        {{0.58f, -32}, 18, 11, Plant::Broadleaf}, {{0.63f, 40}, 22, 14, Plant::Pine},
        {{0.69f, -38}, 20, 12, Plant::Pine},      {{0.74f, 30}, 16, 9, Plant::Bush},
        {{0.79f, -34}, 18, 10, Plant::Broadleaf}, {{0.85f, 44}, 24, 16, Plant::Pine},
        {{0.90f, -30}, 14, 8, Plant::Bush},       {{0.96f, 36}, 18, 10, Plant::Broadleaf},
    };
    s.clearance = 17;
    s.grandstand = {0.02f, -18};  // left of the start straight, in sight from the grid
    s.tyreStackTurn = 4.5f;
    s.tyreStackSpacing = 12;
    s.clouds = 9;
    s.cloudHeight = 60;
    s.cloudDrift = 0.6f;
    return s;
  }();
  return world;
}

}  // namespace kart::race_track
