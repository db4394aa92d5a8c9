#pragma once
// The game as it runs: world, scenes, adverts, window, scripted input. Built once, then advanced a
// frame at a time, by a loop on the desktop or by the browser's animation frames. The store and the
// web client are the caller's, so each platform brings its own.
#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "app/race_recording.h"
#include "app/settings.h"

namespace kart {

class Store;
class World;
class WebClient;

class GameSession {
 public:
  // `journeyEndsRun`: an autopilot race without scripted presses quits when it is over (headless
  // runs, and the browser's journeys). `fixedClock`: every frame takes the options' frame time
  // (headless runs, screenshots, the browser's timed journeys), else the wall clock's. Returns null
  // (with a message) if the window cannot open. `replay`: a recorded race to play back on a copy
  // of the saved data it began with (`store` is then left alone), else every race is recorded.
  static std::unique_ptr<GameSession> start(const Options& options, const LoadedSettings& settings, Store& store,
                                            WebClient& web, bool journeyEndsRun, bool fixedClock,
                                            std::optional<RaceRecording> replay = std::nullopt);
  ~GameSession();

  // Runs one frame unless the run is over; false once it is (quit asked, or the limit reached).
  bool frame();
  // The one-line JSON summary of the run so far.
  std::string summaryLine() const;
  World& world();
  // Ends the run: frame times written, the race's recording kept, the world cleared while its
  // services still exist. Returns the process exit code: the window's, else 3 when a scripted
  // press never happened, else RacePlayback::kDrifted when a replay went another way.
  int finish();

 private:
  GameSession();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kart
