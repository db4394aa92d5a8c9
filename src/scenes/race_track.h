#pragma once
// The race course as data: the centre line, road and barriers, where the checkpoints, coins,
// canisters, healing fields, tanks, windmills and big wheels stand, and where the kart starts. Everything the race scene places
// along the track comes from here, so the course is edited in one place (race_track.cpp).
#include <vector>

#include "platform/core/math.h"

namespace kart::race_track {

// Something placed along the course: `fraction` of a lap from the start line, `lateral` units to
// the right of the centre line (negative: left).
struct Placement {
  float fraction = 0;
  float lateral = 0;
};

// A row of coins along the course.
struct CoinRow {
  Placement first;
  int count = 5;
  float spacing = 6;  // units between coins along the course
};

// The canisters of one "Gasoline" entry: a row on the centre line, where a driver who follows
// the road runs into them.
struct CanisterRow {
  Placement first;
  int count = 3;
  float spacing = 14;  // units between canisters along the course
};

// A tank beside the course and the reach of its firing range around it, along each axis.
struct TankSpot {
  Placement at;
  float range = 25;
};

struct Layout {
  std::vector<Vec2> controlPoints;  // (x, z) of the closed centre line, driven in this order
  float roadWidth = 0;
  float barrierHeight = 0;
  float barrierThickness = 0;
  int checkpointCount = 0;  // equally spaced; checkpoint 0 is the start and finish line
  float checkpointDepth = 0;
  float startBehindLine = 0;  // the kart starts this far before the start line
  std::vector<CoinRow> coins;
  std::vector<CanisterRow> canisters;  // exactly two: the two "Gasoline" entries
  std::vector<Placement> healingFields;
  float healingFieldRadius = 0;
  std::vector<TankSpot> tanks;       // each range reaches over the road
  std::vector<Placement> windmills;  // beyond the barriers
  std::vector<Placement> bigWheels;  // at the road's edge, inside the barriers
};

// The course the race scene is built from.
const Layout& layout();

// A point on the centre line with its direction of travel (unit, horizontal) and right side.
struct Pose {
  Vec3 position{0.0f};
  Vec3 forward{0, 0, 1};
  Vec3 right{1, 0, 0};
};

// The centre line resampled at even spacing, for placing things and for the autopilot.
class CentreLine {
 public:
  explicit CentreLine(const Layout& layout, float spacing = 2.0f);
  float length() const { return length_; }
  // The pose at arc length s from the start line; s wraps around the lap.
  Pose at(float s) const;
  Pose at(Placement p) const;
  // Evenly spaced points of the closed line (the last one does not repeat the first).
  const std::vector<Vec3>& points() const { return points_; }
  float spacing() const { return spacing_; }

 private:
  std::vector<Vec3> points_;
  float spacing_ = 2;
  float length_ = 0;
};

// The centre line of layout(), built once.
const CentreLine& centreLine();

// What stands around the course for the eye only: nothing here has a collider or runs a
// component, so a headless race pays only for the data.
enum class Plant { Pine, Broadleaf, Bush };
struct Grove {
  Placement at;       // the grove's centre (lateral well beyond the barriers)
  float radius = 20;  // units
  int count = 12;
  Plant plant = Plant::Pine;
};
struct Scenery {
  std::vector<Grove> groves;
  float clearance = 0;       // no plant stands nearer the centre line than this
  Placement grandstand;      // its front row faces the road
  float tyreStackTurn = 0;   // bends turning faster than this (degrees per 10 units) get tyre stacks
  float tyreStackSpacing = 0;  // units along the outside of a bend
  int clouds = 0;
  float cloudHeight = 0;
  float cloudDrift = 0;  // degrees per second the cloud layer turns about the course's middle
};
const Scenery& scenery();

}  // namespace kart::race_track
