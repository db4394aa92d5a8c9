#pragma once
#include <string>

#include "platform/core/component.h"

namespace kart {

// A sound emitter. Components set the fields and call play()/stop(); the audio backend follows.
// Volume may exceed 1; pitch scales playback speed.
class AudioSource : public Component {
 public:
  AudioSource() { takesPointer_ = false; }
  std::string clip;  // a clip registered by name (procedural/asset_registry.h)
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool playOnAwake = false;

  void awake() override {
    if (playOnAwake) play();
  }
  void play() {
    playing_ = true;
    ++plays_;
  }
  void stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }
  // Number of play() calls so far; the backend restarts the sound when it changes.
  int plays() const { return plays_; }
  // Called by the backend when a non-looping sound has ended.
  void finished() { playing_ = false; }

 private:
  bool playing_ = false;
  int plays_ = 0;
};

}  // namespace kart
