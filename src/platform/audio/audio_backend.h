#pragma once
// The sound service: follows the world's AudioSource components each frame (play counts, stop,
// volume, pitch, loop). The OpenAL backend plays them; the null backend keeps their state
// honest without a sound card (one-shots finish after their length).
#include <cstdint>
#include <functional>
#include <vector>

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

// The world's AudioSources for a backend's per-frame pass. They are gathered from the tree
// only when components have come or gone: a walk of the whole tree with a type test of every
// component, each frame, cost a quarter of a headless race.
class AudioSources {
 public:
  // Calls fn for every AudioSource that is enabled on an active object not queued for removal,
  // in tree order (parents first).
  void forEach(World& world, const std::function<void(AudioSource&)>& fn);

 private:
  const World* world_ = nullptr;
  std::uint64_t generation_ = 0;
  std::vector<AudioSource*> all_;  // enabled or not, on active objects or not
};

}  // namespace kart
