#pragma once
// The sound service: follows the world's AudioSource components each frame (play counts, stop,
// volume, pitch, loop). The OpenAL backend plays them; the null backend keeps their state
// honest without a sound card (one-shots finish after their length).
#include <functional>

namespace kart {

class World;
class AudioSource;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void update(World& world, double dt) = 0;
  virtual bool silent() const = 0;
};

// Calls fn for every AudioSource that is enabled on an active object.
void forEachAudioSource(World& world, const std::function<void(AudioSource&)>& fn);

}  // namespace kart
