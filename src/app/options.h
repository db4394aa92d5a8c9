#pragma once
#include <optional>
#include <string>
#include <vector>

namespace kart {

// The command line of `kart` (see --help). Parsing never exits; errors come back as text.
struct Options {
  bool help = false;
  bool version = false;
  bool quiet = false;  // --quiet: errors only
  bool headless = false;
  std::optional<long> frames;
  std::optional<double> seconds;
  std::string scene;  // "main", "race", "plate"; empty = the menu
  std::string storePath;
  std::string serviceUrl;
  bool autopilot = false;
  // --autopilot=line: the centre line at full throttle, never a turn for a canister (a newcomer);
  // --autopilot=dry: the racing driver, steering round the canisters (the race is lost).
  std::string autopilotMode;
  std::string ads;            // scripted advert outcome: finished, skipped, failed, unavailable
  bool fullscreen = false;
  // Window (and so screenshot) size in pixels; 0 = the default window size.
  int width = 0;
  int height = 0;
  std::string screenshotPath;
  long screenshotFrame = 1;
  std::string frameTimesPath;  // non-empty: each frame's wall time in ms, one a line, written at exit
  double frameSeconds = 1.0 / 60.0;  // frame time of the fixed clock in headless runs
  // --press NAME[@SECONDS]: press the on-screen button NAME once it is shown, at SECONDS of run
  // time or later.
  struct Press {
    std::string name;
    double at = 0;
  };
  std::vector<Press> presses;
  // --drag X,Y-X,Y[@SECONDS]: a finger drag in screen pixels (origin bottom-left), at SECONDS of
  // run time or later.
  struct Drag {
    float fromX = 0, fromY = 0, toX = 0, toY = 0;
    double at = 0;
  };
  std::vector<Drag> drags;
  // --type TEXT[@SECONDS]: typed into the focused input field.
  struct Typing {
    std::string text;
    double at = 0;
  };
  std::vector<Typing> typings;
  std::optional<int> language;  // --language N: the system language of a first run, 0-7
  std::string replayPath;  // --replay FILE: play a recorded race back
  std::string recordPath;  // --record FILE: write each race's recording there
  // `kart store ...`: the words after "store".
  bool storeCommand = false;
  std::vector<std::string> storeArgs;
};

constexpr double kMinFrameSeconds = 0.001;
constexpr double kMaxFrameSeconds = 1.0;
// --size accepts each side in this range of pixels.
constexpr long kMinWindowSide = 64;
constexpr long kMaxWindowSide = 8192;

struct ParseResult {
  Options options;
  std::string error;  // non-empty: a usage error
};

ParseResult parseOptions(const std::vector<std::string>& args);
std::string usageText();

}  // namespace kart
