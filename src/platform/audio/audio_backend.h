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
  // Gathers the sources again if components have come or gone since the last call; true when
  // it did (all() may then hold other sources, in other places).
  bool refresh(World& world);
  // Every AudioSource in the world at the last refresh, heard or not, in tree order (parents first).
  const std::vector<AudioSource*>& all() const { return all_; }
  // Enabled, on an active object, and not queued for removal.
  static bool heard(const AudioSource& a);
  // Refreshes, then calls fn for every source that is heard.
  void forEach(World& world, const std::function<void(AudioSource&)>& fn);

 private:
  const World* world_ = nullptr;
  std::uint64_t generation_ = 0;
  std::vector<AudioSource*> all_;
};

}  // namespace kart
