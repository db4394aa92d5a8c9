#pragma once
#include <optional>
#include <string>

namespace kart {

class World;

// What a headless run reports when it ends. Race fields are empty outside a race.
struct RunSummary {
  std::string scene;
  long frames = 0;
  double seconds = 0;  // game time
  std::optional<double> raceClock;  // seconds
  std::optional<int> laps;
  std::optional<int> coins;
  std::optional<double> health;
  std::optional<double> gasoline;
  std::optional<int> hits;  // shell hits taken
  bool finished = false;
};

RunSummary summarizeRun(const World& world);

}  // namespace kart
