#include "platform/audio/null_audio.h"

#include "platform/audio/audio_source.h"
#include "platform/procedural/clip_synth.h"

namespace kart {

double NullAudio::clipSeconds(const std::string& clip) {
  auto it = lengths_.find(clip);
  if (it == lengths_.end()) it = lengths_.emplace(clip, ClipSynth::make(clip).seconds()).first;
  return it->second;
}

void NullAudio::update(World& world, double dt) {
  sources_.forEach(world, [&](AudioSource& a) {
    Voice& v = voices_[&a];
    if (!v.source) v = Voice{&a, 0, 0};
    if (a.plays() != v.plays) {
      v.plays = a.plays();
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
