#include "platform/audio/null_audio.h"

#include <algorithm>
#include <unordered_map>

#include "platform/audio/audio_source.h"
#include "platform/procedural/asset_registry.h"

namespace kart {

double NullAudio::clipSeconds(const std::string& clip) {
  auto it = lengths_.find(clip);
  if (it == lengths_.end()) it = lengths_.emplace(clip, AssetRegistry::shared().clipSeconds(clip)).first;
  return it->second;
}

void NullAudio::update(World& world, double dt) {
  if (sources_.refresh(world)) {
    // Voices follow their sources to their new places; those of removed sources go.
    std::unordered_map<const Component*, Voice> kept;
    for (Voice& v : voices_)
      if (const Component* c = v.source.get()) kept.emplace(c, std::move(v));
    const auto& all = sources_.all();
    voices_.assign(all.size(), Voice{});
    for (std::size_t i = 0; i < all.size(); ++i)
      if (auto it = kept.find(all[i]); it != kept.end()) voices_[i] = std::move(it->second);
  }
  const auto& all = sources_.all();
  for (std::size_t i = 0; i < all.size(); ++i) {
    AudioSource& a = *all[i];
    if (!AudioSources::heard(a)) continue;
    Voice& v = voices_[i];
    if (!v.source) v = Voice{&a, 0, 0};
    if (a.plays() != v.plays) {
      v.plays = a.plays();
      // A loop plays on until it is stopped: its length (made by synthesising the clip) is only
      // needed if it stops looping.
      v.remaining = a.loop ? -1 : clipSeconds(a.clip) / std::max(0.01f, a.pitch);
      ++starts;
    } else if (a.isPlaying() && !a.loop) {
      if (v.remaining < 0) v.remaining = clipSeconds(a.clip) / std::max(0.01f, a.pitch);
      v.remaining -= dt;
      if (v.remaining <= 0) a.finished();
    }
  }
}

}  // namespace kart
