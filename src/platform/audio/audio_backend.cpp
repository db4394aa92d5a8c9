#include "platform/audio/audio_backend.h"

#include "platform/audio/audio_source.h"
#include "platform/core/world.h"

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

}  // namespace kart
