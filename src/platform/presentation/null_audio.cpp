/*
 * Times sounds without playing them: the walk over active objects hands each enabled AudioSource
 * to update(), which counts its remaining seconds down and calls finished() when a clip that
 * doesn't loop runs out.
 */
#include "platform/presentation/audio_backend.h"

#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/presentation/clip_synth.h"

namespace kart {

namespace {
void visit(SceneObject& o, const std::function<void(AudioSource&)>& fn) {
  if (!o.activeInHierarchy() || o.isRemoved()) return;
  for (const auto& c : o.components())
    if (auto* a = dynamic_cast<AudioSource*>(c.get()); a && a->enabled()) fn(*a);
  for (std::size_t i = 0; i < o.childCount(); ++i) visit(o.child(i), fn);
}
}  // namespace

void forEachAudioSource(World& world, const std::function<void(AudioSource&)>& fn) {
  for (std::size_t i = 0; i < world.rootCount(); ++i) visit(world.root(i), fn);
}

// Kept per name, because finding a length here means synthesising the whole clip.
double NullAudio::clipSeconds(const std::string& clip) {
  auto it = lengths_.find(clip);
  if (it == lengths_.end()) it = lengths_.emplace(clip, ClipSynth::make(clip).seconds()).first;
  return it->second;
}

void NullAudio::update(World& world, double dt) {
  forEachAudioSource(world, [&](AudioSource& a) {
    Voice& v = voices_[&a];
    if (!v.source) v = Voice{&a, 0, 0};
    if (a.plays() != v.plays) {
      v.plays = a.plays();
      // A new play count restarts the countdown even in mid-clip. A 2 s clip at pitch 2 lasts 1 s;
      // the floor of 0.01 prevents division by zero.
      v.remaining = clipSeconds(a.clip) / std::max(0.01f, a.pitch);
      ++starts;
    } else if (a.isPlaying() && !a.loop) {
      v.remaining -= dt;
      if (v.remaining <= 0) a.finished();
    }
  });
  std::erase_if(voices_, [](const auto& kv) { return !kv.second.source; });
}

}  // namespace kart
