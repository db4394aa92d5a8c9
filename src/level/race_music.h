#pragma once
// The race's own theme on the music player that lives across scenes ("Music(Clone)"): switched to
// "race_music" when the race starts and back to the menu's "music" when the race scene goes, and
// ducked while the race stands still under the pause panel or the results. The player's volume
// (the "Music" setting) is kept and restored; nothing else of the race hears of it.
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace kart {

class RaceMusic : public Component {
 public:
  static constexpr float kDucked = 0.35f;       // of the set volume, while the race stands still
  static constexpr float kDuckPerSecond = 4.0f;  // easing rate, real time

  std::string theme = "race_music";

  void start() override;
  void lateUpdate() override;
  void onDestroy() override;

 private:
  Ref<AudioSource> player_;
  std::string menuTheme_;
  float volume_ = 1;  // the set volume
  float level_ = 1;   // of it, now
};

}  // namespace kart
