#pragma once
// Records every race the world runs (see race_recording.h): from the moment a race scene comes
// alive to the moment it goes (another scene, or the end of the run). It watches what reaches
// the scenes from outside through the world's input observer and the advert service, and the
// race itself after each physics step: the clock at each checkpoint, the kart's poses for the
// ghost, the finish. A finished race that beats the best on record becomes the new best: it is
// written beside the store and drives the ghost of the races after it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/frame_phase_mark.h"
#include "app/race_recording.h"
#include "platform/ads/ads_service.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "race/best_race.h"

namespace kart {

class RaceRecorder : public FrameHooks, public InputObserver {
 public:
  struct Files {
    std::string best;    // the best race, replaced when beaten; empty: none kept
    std::string record;  // each race's recording (--record); empty: none
  };
  // Create it before the scenes and any driver, so that it sees the whole race.
  RaceRecorder(World& world, Files files);
  ~RaceRecorder() override;
  RaceRecorder(const RaceRecorder&) = delete;
  RaceRecorder& operator=(const RaceRecorder&) = delete;

  // The advert service the world should use: the same service, its answers recorded.
  AdsService& recordAdverts(AdsService& inner);
  // The best race on record, a world service for the ghost and the splits.
  const BestRace& best() const { return best_; }
  void setBest(BestRace best) { best_ = std::move(best); }
  // Steps of race clock between two of the kart's poses kept for the ghost.
  static constexpr std::int32_t kPoseEvery = 20;
  // The run is over: the race being recorded (if any) ends, with the summary line printed.
  void finish(const std::string& summary);

  void physicsStep(World& world, double dt) override;
  void draw(World& world) override;
  void sceneActivating(World& world, int buildIndex) override;
  bool allowInput(Kind kind, SceneObject* target, const PointerEvent& event, bool focused) override;

 private:
  class Adverts;
  void begin();
  void end(const std::string& summary);
  void onUpdatePhase();
  std::uint32_t raceFrame() const;

  World& world_;
  Files files_;
  BestRace best_;
  std::unique_ptr<Adverts> adverts_;
  Ref<FramePhaseMark> mark_;
  std::unique_ptr<RaceRecording> rec_;  // the race being recorded, if one is running
  std::uint64_t raceNumber_ = 0;       // counts races, so that a late advert answer finds its own
  bool updatePhase_ = false;
  std::optional<std::size_t> advertUp_;  // the advert of this race now suspending the game
  RecordedInput device_;                // the device state last recorded
  Ref<SceneObject> kart_;
};

}  // namespace kart
