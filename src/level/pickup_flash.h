#pragma once
// A brief glow round the edges of the race screen for each coin paid (gold) and each checkpoint
// passed in order (white; a checkpoint pays a coin as well, and then shows white): it lights up
// at its colour's alpha and fades out over kSeconds. Soft bars along the edges rather than a
// fill of the whole screen, so a software renderer pays little for it, and nothing while dark.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_elements.h"

namespace kart {

class RaceState;

class PickupFlash : public Component {
 public:
  static constexpr float kSeconds = 0.15f;
  static constexpr Color kCoinColor{1, 0.88f, 0.4f, 0.45f};
  static constexpr Color kCheckpointColor{1, 1, 1, 0.55f};

  Ref<SceneObject> glow;          // holds the edge images; inactive while the flash is dark
  std::vector<Ref<UiImage>> edges;

  void awake() override;
  void start() override;
  // Every frame, on real frame time: a flash never stays lit while the race's time stands still.
  void update() override;

  // The glow's colour now; alpha 0 while dark.
  Color color() const { return {color_.r, color_.g, color_.b, color_.a * left_ / kSeconds}; }

 private:
  Ref<RaceState> race_;
  std::int32_t coins_ = 0;        // the race's counts already flashed for
  std::int32_t checkpoints_ = 0;
  float left_ = 0;                // seconds of the flash to come
  Color color_{0, 0, 0, 0};
};

}  // namespace kart
