#pragma once
#include <optional>
#include <string>
#include <vector>

namespace kart {

// The command line of `kart` (see --help). Parsing never exits; errors come back as text.
struct Options {
  bool help = false;
  bool headless = false;
  std::optional<long> frames;
  std::optional<double> seconds;
  std::string scene;  // "main", "race", "plate"; empty = the menu
  std::string storePath;
  std::string serviceUrl;
  bool autopilot = false;
  bool fullscreen = false;
  // Window (and so screenshot) size in pixels; 0 = the default window size.
  int width = 0;
  int height = 0;
  std::string screenshotPath;
  long screenshotFrame = 1;
  double frameSeconds = 1.0 / 60.0;  // frame time of the fixed clock in headless runs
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
