/*
 * Builds a root object carrying the mark and hands it to the world.
 */
#include "app/frame_phase_mark.h"

#include <memory>

#include "platform/core/world.h"

namespace kart {

FramePhaseMark& FramePhaseMark::create(World& world, const char* name) {
  auto root = std::make_unique<SceneObject>(name);
  // Taken before the move below, which leaves root null.
  auto& mark = root->addComponent<FramePhaseMark>();
  world.keepAcrossLoads(world.add(std::move(root)));
  return mark;
}

}  // namespace kart
