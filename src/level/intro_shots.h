#pragma once
// Captures the loading screen's pictures of the race (see KartIntroes): the player's kart on the
// grid as the race begins, and one stretch of the lap, a different one from load to load. Taken
// on the race's first frames, one capture a frame so no frame pays for two, from cameras of their
// own that never draw the race; drawing only, so the race runs the same with or without them.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace kart {

class Camera;

class IntroShots : public Component {
 public:
  Ref<Camera> kartView;                  // looks at the kart where it starts
  std::vector<Ref<Camera>> stretchViews;  // one is captured per race, by the "LoadScene" counter

  void start() override;

 private:
  Routine Take();
};

}  // namespace kart
