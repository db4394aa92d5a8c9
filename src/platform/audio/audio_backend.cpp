/*
 * Keeps a flat list of the world's sound sources and filters it at each pass. The list depends
 * only on the component generation, while enabled, active and removal states can change without a
 * new gather, so heard() tests them every time.
 */
#include "platform/audio/audio_backend.h"

#include "platform/audio/audio_source.h"
#include "platform/core/world.h"

namespace kart {

namespace {

void gather(SceneObject& o, std::vector<AudioSource*>& out) {
  for (const auto& c : o.components())
    if (auto* a = dynamic_cast<AudioSource*>(c.get())) out.push_back(a);
  for (std::size_t i = 0; i < o.childCount(); ++i) gather(o.child(i), out);
}

}  // namespace

bool AudioSources::refresh(World& world) {
  // The world is compared too, as two worlds may have equal generations.
  if (world_ == &world && generation_ == world.componentGeneration()) return false;
  world_ = &world;
  generation_ = world.componentGeneration();
  all_.clear();
  for (std::size_t i = 0; i < world.rootCount(); ++i) gather(world.root(i), all_);
  return true;
}

bool AudioSources::heard(const AudioSource& a) {
  if (!a.enabled() || !a.object().activeInHierarchy()) return false;
  // A child created under an object queued for removal is not marked itself.
  for (const SceneObject* o = &a.object(); o; o = o->parent())
    if (o->isRemoved()) return false;
  return true;
}

// Sources that aren't heard stay in the list and are passed over.
void AudioSources::forEach(World& world, const std::function<void(AudioSource&)>& fn) {
  refresh(world);
  for (AudioSource* a : all_)
    if (heard(*a)) fn(*a);
}

}  // namespace kart
