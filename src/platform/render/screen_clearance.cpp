#include "platform/render/screen_clearance.h"

#include <algorithm>

namespace kart {

namespace {
// What is left of a picture that cannot get clear: enough to be found, too little to hide a digit.
constexpr float kFadedAlpha = 0.15f;
}  // namespace

Clearance clearOfTexts(const ScreenBox& picture, const std::vector<ScreenBox>& texts, float margin, float maxPush) {
  Clearance c;
  // Only texts whose middle is above the picture's push it: moving down keeps it over the thing
  // it marks, seen from the same side, and away from the top row of the screen.
  float centre = (picture.min.y + picture.max.y) * 0.5f;
  for (const ScreenBox& t : texts)
    if (picture.overlaps(t, margin) && (t.min.y + t.max.y) * 0.5f >= centre)
      c.down = std::max(c.down, picture.max.y - (t.min.y - margin));
  if (c.down > maxPush) c.down = 0;
  ScreenBox moved{picture.min - Vec2(0, c.down), picture.max - Vec2(0, c.down)};
  for (const ScreenBox& t : texts)
    if (moved.overlaps(t, margin)) {
      c.down = 0;
      c.alpha = kFadedAlpha;
      break;
    }
  return c;
}

}  // namespace kart
