#pragma once
// The settings panel: music and sound volumes (stored as whole percent), vibration, the ghost of
// the best race, and the name of the current language.
#include <array>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_elements.h"

namespace kart {

class PanelSettings : public Component {
 public:
  Ref<UiText> settings, vibration, remove, language;  // title, labels, the language's name
  std::array<Ref<UiSlider>, 2> sliders;                // 0 music, 1 sound; range 0-1
  std::array<Sprite, 2> musicSprites, soundSprites;    // 0 silent, 1 any volume
  Ref<UiImage> music, sound;                           // the two icons
  Ref<UiToggle> toggle;                                // on = vibration on
  Ref<UiToggle> ghost;                                 // on = the ghost of the best race drives (our own key)
  Ref<AudioSource> click;                              // the menu's click sound

  // Binds Music, Sound and Vibration to the sliders and the toggle.
  void awake() override;
  // First opening: localized texts and the controls from the store. The controls' handlers
  // run for every control whose value changes, but a value the store already holds is not
  // written again (so an out-of-range stored value is shown clamped and left as it is).
  void start() override;

  // value 0-1: the icon, "Music" as whole percent (cut toward zero), the music player's volume.
  void Music(float value);
  // value 0-1: the icon, "Sound" as whole percent, the click's volume.
  void Sound(float value);
  // The toggle: "Vibration" 0 when on, 1 when off.
  void Vibration(bool isVibration);

 private:
  bool settingUp_ = false;
};

}  // namespace kart
