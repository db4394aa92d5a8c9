#pragma once
// The course: 15 trigger volumes tagged "Respawn" named "0".."14" ("0" is the start and finish),
// each with a Checkpoint that reports the kart's entry here.
// Pays a coin per checkpoint passed in order, sends the kart back when it skips one, counts three
// laps, refreshes the coins each lap, and records the finish.
#include <cstdint>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_elements.h"

namespace kart {

class RaceState;

class CheckpointsController : public Component {
 public:
  static constexpr int kLaps = 3;
  static constexpr std::uint8_t kLastCheckpoint = 14;

  // The progress through the course (nowCheckpoint, actingCheckpoint, circles) is in RaceState.

  Ref<SceneObject> kart;
  std::vector<Ref<SceneObject>> points;  // the checkpoint volumes, index = number
  Template markerTemplate;  // the next-checkpoint marker: an object with a sprite renderer
  Ref<SceneObject> panelResults;
  Template coins;  // the coin set, copied afresh each lap as "Coins(Clone)"
  Ref<SceneObject> coinAnim;
  Ref<AudioSource> checkpoint;
  Ref<AudioSource> finish;
  Ref<UiText> text;            // lap counter
  Ref<UiText> lastCircleText;  // last-lap banner, disabled until the third lap

  // Creation set-up: resets the course progress, marks checkpoint "1", sets the volumes.
  void awake() override;

  // Evaluates nowCheckpoint against actingCheckpoint; called at every checkpoint entry.
  void Checking();
  // Puts the kart, at rest, on the checkpoint numbered nowCheckpoint + a.
  void tp(int a);

 private:
  SceneObject* point(int number) const;
  void Spawn();
  void Select();
  Routine LastCircle();

  RaceState& race() const { return *race_; }

  Ref<RaceState> race_;
  Ref<SceneObject> destroy;  // the marker at the next checkpoint
  Ref<SceneObject> tr;       // the checkpoint found last by name
  bool isPingToPong = false;
};

}  // namespace kart
