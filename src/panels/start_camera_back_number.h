#pragma once
// The plate scene's controller: save stores the three sliders as "R", "G", "B" and returns to
// the menu; the back key and the back button return without saving.
#include <array>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_elements.h"

namespace kart {

class StartCameraBackNumber : public Component {
 public:
  Ref<AudioSource> click;
  std::array<Ref<UiSlider>, 3> slider;  // red, green, blue
  Ref<UiText> but;                      // the save button's label
  Ref<UiText> plateText;                // the preview plate's text: the bought one, if any

  // First frame: the click's volume from "Sound"; localized save label; the plate's text.
  void start() override;
  // The back key returns to the menu.
  void update() override;
  // Stores the chosen colour ("B", "G", then "R") and returns to the menu.
  void Save();
  // Returns to the menu without saving.
  void SceneMain();
  // Plays the click.
  void Click();
};

}  // namespace kart
