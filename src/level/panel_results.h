#pragma once
// The results panel: filled once, the first time it is shown, with the race's figures; it
// silences the engine and freezes the race (time scale 0) until a scene starts again.
#include <array>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_elements.h"

namespace kart {

class KartController;

class PanelResults : public Component {
 public:
  Ref<KartController> kart;
  Ref<SceneObject> bg;       // the background behind the race's panels
  Ref<SceneObject> gas;      // low-gasoline warning
  Ref<SceneObject> diamond;  // reward icon, hidden until a finished race shows it
  Ref<UiButton> pause;
  // 0 title, 1 time, 2 coins, 3 speed, 4 laps (labels); 5 time, 6 coins, 7 speed, 8 laps (values).
  std::array<Ref<UiText>, 9> texts;
  Ref<UiText> timer;  // the HUD clock
  Ref<UiText> money;  // the HUD coin count of this race

  // The panel's first active frame.
  void start() override;
};

}  // namespace kart
