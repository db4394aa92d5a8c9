#pragma once
// Plays a recorded race back (race_recording.h): the recorded frame times, the inputs in the
// phase of the frame they came in, and the adverts' answers, on a copy of the saved data the
// race started from; the player's own store and best race are never touched. Live input (a
// finger, a key, the window losing focus) is kept out of the race while it plays.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/frame_phase_mark.h"
#include "app/race_recording.h"
#include "platform/core/frame_clock.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/store/memory_store.h"

namespace kart {

class AdsService;

class RacePlayback : public FrameHooks, public InputObserver {
 public:
  // Exit codes of `kart --replay`.
  static constexpr int kUnreadable = 5;    // missing, damaged, cut short, not a recording
  static constexpr int kOtherBuild = 4;    // made by another build or on another course
  static constexpr int kDrifted = 6;       // played back, but the race ended differently

  struct Loaded {
    std::optional<RaceRecording> recording;
    std::string error;  // what to tell the user when there is no recording
    int exitCode = 0;
  };
  // Reads the file and checks that this build, on this course, can play it back exactly.
  static Loaded load(const std::string& path);

  RacePlayback(World& world, RaceRecording recording);
  ~RacePlayback() override;
  RacePlayback(const RacePlayback&) = delete;
  RacePlayback& operator=(const RacePlayback&) = delete;

  Store& store() { return store_; }
  AdsService& adverts();
  FrameClock& clock() { return clock_; }
  const RaceRecording& recording() const { return rec_; }

  // Puts the world where the recording began and loads the race scene.
  void start();
  // Every recorded frame has run.
  bool done() const { return world_.time().frame - rec_.startTime.frame >= frames_; }
  // Inputs that found no object to go to, or advert answers that ran out: the race went
  // another way than the recording.
  int misses() const { return misses_; }

  void processEvents(World& world) override;
  bool allowInput(Kind kind, SceneObject* target, const PointerEvent& event, bool focused) override;

 private:
  class Clock : public FrameClock {
   public:
    explicit Clock(const RaceRecording& r) : rec_(r) {}
    double nextFrame() override;

   private:
    const RaceRecording& rec_;
    std::size_t run_ = 0;
    std::uint32_t used_ = 0;
  };
  class Adverts;
  std::uint32_t frame() const { return static_cast<std::uint32_t>(world_.time().frame - rec_.startTime.frame); }
  void play(bool updatePhase);
  void apply(const RecordedInput& in);

  World& world_;
  RaceRecording rec_;
  std::uint32_t frames_ = 0;
  MemoryStore store_;
  Clock clock_;
  std::unique_ptr<Adverts> adverts_;
  Ref<FramePhaseMark> mark_;
  std::size_t next_ = 0;  // the next input to play
  bool delivering_ = false;
  int misses_ = 0;
};

}  // namespace kart
