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
  bool finished = false;
  std::string result = "running";  // "finished", "lost" (the race is over without the finish) or "running"
  bool revived = false;            // a watched video put the kart back into this race
  int hits = 0;                    // shell hits taken
  double resolution = 1;           // render size over screen size at the end
  // The saved balances and language, and whether the menu would start a race now (menu only).
  int energy = 0;
  int money = 0;
  int diamond = 0;
  int language = 0;
  std::optional<bool> canPlay;
  // Menu only: the last text of the message popup, and the problem report's field while its
  // panel is open.
  std::optional<std::string> popup;
  std::optional<std::string> reportText;
  // The colour of the plate the player sees, the garage's or the race kart's, as "r,g,b,a"
  // (three decimals each).
  std::optional<std::string> plate;
  // The latest split against the best race (seconds, negative ahead), in a race that has had
  // one; the best race clock on record (seconds), this race's included once it is finished.
  std::optional<double> ghostSplit;
  std::optional<double> best;
};

RunSummary summarizeRun(const World& world);

}  // namespace kart
