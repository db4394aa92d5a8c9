#pragma once
// A race as its driver drove it: everything that reached the race from outside, frame by frame
// (frame times, presses and releases on its controls, clicks, focus changes, tilt and keys, the
// adverts' answers), with the build and course it ran on, the saved data it started from, and
// the kart's poses for a ghost. Played back on the same build and course, it drives the same race
// step for step. The file form is compact (varints, runs of equal frame times) and ends with a
// checksum, so a damaged or cut file is told from a good one.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/events.h"
#include "platform/core/time.h"
#include "platform/store/store.h"
#include "race/best_race.h"

namespace kart {

class World;

struct RecordedInput {
  enum class Type : std::uint8_t { PointerDown, PointerUp, Drag, Click, Focus, Device };
  std::uint32_t frame = 0;  // frames since the race began; 1 is its first
  bool updatePhase = false;  // false: the frame's event phase; true: the start of its per-frame calls
  Type type = Type::Device;
  std::string target;  // the object, as a path of names from its root (see objectPath)
  PointerEvent pointer;
  bool focused = false;  // Focus
  // Device: what the device reported (tilt, pointer, the back key).
  Vec3 acceleration{0.0f, 0.0f, -1.0f};
  Vec2 pointerPosition{0.0f};
  bool pointerHeld = false;
  float mouseX = 0;
  bool backPressed = false;
};

// One advert shown during the race, as the advert service ended it.
struct RecordedAdvert {
  bool shown = false;            // it suspended the game (else it failed without showing)
  std::uint32_t resumeFrame = 0;  // the frame in whose event phase the game resumed
  std::uint32_t resultFrame = 0;  // the frame in whose event phase the outcome was delivered
  std::uint8_t result = 0;        // AdResult
};

struct RaceRecording {
  std::string build;         // the build that drove it (buildId())
  std::uint64_t course = 0;  // the course it ran on (courseFingerprint())
  Time startTime;            // the world's clock as the race scene came alive
  bool focused = true;
  std::vector<Store::Entry> store;  // the saved data as the race began
  // Frame times, in runs: each run is `count` frames of `seconds`.
  struct FrameRun {
    double seconds = 0;
    std::uint32_t count = 0;
  };
  std::vector<FrameRun> frames;
  std::vector<RecordedInput> inputs;  // in the order they reached the race
  std::vector<bool> adReady;          // each answer of the advert service to "is one ready?"
  std::vector<RecordedAdvert> adverts;

  // The race as it went: the best on record when it began (what its splits measured against),
  // its own result, and the headless summary line the run printed (empty if none).
  BestRace bestBefore;  // no poses
  BestRace race;        // clock set only if the race was finished
  std::string summary;

  std::uint32_t frameCount() const;
  void addFrame(double seconds);
};

// The path of names from the object's root to the object, "Canvas/Hud/pedal_2"; a name shared
// by earlier siblings gets "#n" (its place among them).
std::string objectPath(const SceneObject& object);
// The object at that path (active or not), or nullptr.
SceneObject* findByPath(const World& world, const std::string& path);

std::string encodeRecording(const RaceRecording& recording);
struct DecodedRecording {
  std::optional<RaceRecording> recording;
  std::string error;  // why the bytes are not a recording: not one, damaged or cut short
};
DecodedRecording decodeRecording(std::string_view bytes);

}  // namespace kart
