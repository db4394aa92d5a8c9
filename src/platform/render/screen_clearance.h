#pragma once
// Keeps a world sprite's picture off the screen's texts: a marker that would cover the clock or
// a counter is pushed down below the texts above it, or faded out when it cannot get clear.
// Boxes are in screen pixels, origin at the bottom-left.
#include <vector>

#include "platform/core/math.h"

namespace kart {

struct ScreenBox {
  Vec2 min{0.0f}, max{0.0f};
  bool overlaps(const ScreenBox& o, float margin) const {
    return min.x < o.max.x + margin && o.min.x < max.x + margin && min.y < o.max.y + margin && o.min.y < max.y + margin;
  }
};

struct Clearance {
  float down = 0;   // pixels to move the picture down
  float alpha = 1;  // factor on its opacity
};

// `margin` pixels are kept between the picture and a text; a push is never more than `maxPush`.
Clearance clearOfTexts(const ScreenBox& picture, const std::vector<ScreenBox>& texts, float margin, float maxPush);

}  // namespace kart
