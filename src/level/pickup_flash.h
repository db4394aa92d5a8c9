#pragma once
// A brief flash for each coin paid and each checkpoint passed in order: a gold glow behind the
// coin counter for a coin, and for a checkpoint (which pays a coin as well) a white glow round
// the edges of the race screen too. It lights up at its colours' alpha and fades out over
// kSeconds. Soft shapes at the counter and along the edges rather than a fill of the whole
// screen, so a software renderer pays little for it, and nothing while it is dark.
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
  static constexpr Color kCoinColor{1, 0.85f, 0.3f, 0.8f};
  static constexpr Color kCheckpointColor{1, 1, 1, 0.55f};

  Ref<UiImage> counter;  // the glow behind the coin counter; its object is inactive while dark
  Ref<SceneObject> edges;  // holds the edge images; inactive unless a checkpoint flashes
  std::vector<Ref<UiImage>> edgeImages;

  void awake() override;
  void start() override;
  // Every frame, on real frame time: a flash never stays lit while the race's time stands still.
  void update() override;

  // How much of the flash is left, 1 when it lights up, 0 when dark.
  float strength() const { return left_ / kSeconds; }

 private:
  void show(SceneObject* o, bool lit);

  Ref<RaceState> race_;
  std::int32_t coins_ = 0;  // the race's counts already flashed for
  std::int32_t checkpoints_ = 0;
  float left_ = 0;            // seconds of the flash to come
  bool checkpoint_ = false;   // the flash is a checkpoint's, with the edges lit
};

}  // namespace kart
