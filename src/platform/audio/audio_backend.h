#pragma once
// The sound service: follows the world's AudioSource components each frame (play counts, stop,
// volume, pitch, loop). The OpenAL backend plays them; the null backend keeps their state
// honest without a sound card (one-shots finish after their length).
#include <functional>

#include "platform/core/world.h"

namespace kart {

class AudioSource;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void update(World& world, double dt) = 0;
  virtual bool silent() const = 0;
};

// Updates a backend in the drawing phase of each frame with the frame's real time, for runs
// without a window (the window updates its own backend right after drawing).
class AudioFrameHooks : public FrameHooks {
 public:
  explicit AudioFrameHooks(AudioBackend& backend) : backend_(backend) {}
  void draw(World& world) override { backend_.update(world, world.time().unscaledDeltaTime); }

 private:
  AudioBackend& backend_;
};

// Calls fn for every AudioSource that is enabled on an active object.
void forEachAudioSource(World& world, const std::function<void(AudioSource&)>& fn);

}  // namespace kart
