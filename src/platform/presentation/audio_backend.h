#pragma once
// The sound service: follows the world's AudioSource components each frame (play counts, stop,
// volume, pitch, loop). The OpenAL backend plays them; the null backend keeps their state
// honest without a sound card (one-shots finish after their length).
#include <functional>
#include <map>
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace kart {

class World;
class AudioSource;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void update(World& world, double dt) = 0;
  virtual bool silent() const = 0;
};

class NullAudio : public AudioBackend {
 public:
  void update(World& world, double dt) override;
  bool silent() const override { return true; }
  int starts = 0;  // sounds begun, for tests

 private:
  struct Voice {
    Ref<Component> source;
    int plays = 0;
    double remaining = 0;
  };
  double clipSeconds(const std::string& clip);
  std::map<const AudioSource*, Voice> voices_;
  std::map<std::string, double> lengths_;
};

// Calls fn for every AudioSource that is enabled on an active object.
void forEachAudioSource(World& world, const std::function<void(AudioSource&)>& fn);

}  // namespace kart
