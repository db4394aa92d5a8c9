#pragma once
// The screen rectangle a UI object and its children cover in a built layout, for the tests that
// check nothing overlaps or leaves the screen at a window shape.
#include "platform/core/scene_object.h"
#include "platform/ui/ui_layout.h"

namespace kart::test {

struct Box {
  Vec2 min{1e9f}, max{-1e9f};
  void add(Vec2 p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  bool overlaps(const Box& o) const { return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y; }
  bool inside(Vec2 screen) const { return min.x >= -0.5f && min.y >= -0.5f && max.x <= screen.x + 0.5f && max.y <= screen.y + 0.5f; }
};

// Everything of `o` and below it that the layout placed, active or not.
inline Box boxOf(const UiLayout& layout, SceneObject& o) {
  Box b;
  o.forEachInTree([&](SceneObject& part) {
    int i = layout.indexOf(&part);
    if (i >= 0)
      for (Vec2 c : UiLayout::corners(layout.nodes()[static_cast<std::size_t>(i)])) b.add(c);
  });
  return b;
}

}  // namespace kart::test
