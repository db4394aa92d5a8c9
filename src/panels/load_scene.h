#pragma once
// The loading screen: activating its object loads another scene in the background behind one of
// three intro pictures, which change from one load to the next, and a progress bar. An `id` of 0
// or 1 loads that build index; above 1 is the replay path, which passes through the menu scene
// (so its start-up runs) and then loads the race again, the screen staying on top throughout.
// The replay path keeps the loader's whole root alive across the two loads, so a scene gives
// the loader a root of its own with its own canvas, drawn over the rest.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/world.h"
#include "platform/ui/ui_elements.h"

namespace kart {

class LoadScene : public Component {
 public:
  Ref<UiImage> progressBar;  // drawn by fill amount 0-1
  Ref<UiImage> intro;        // shows the intro picture
  std::array<Sprite, 3> introes;
  // The load the bar follows; empty until one is stored.
  std::shared_ptr<const SceneLoad> operation;
  // 0 or 1: the build index to load; 2-255: replay.
  std::uint8_t id = 0;

  // First frame after activation: picture, the "LoadScene" counter and the load.
  void start() override;
  // The bar follows `operation`.
  void update() override;

 private:
  Routine Replay();
};

}  // namespace kart
