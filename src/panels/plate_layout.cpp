#include "panels/plate_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/ui/ui_rect.h"

namespace kart {

namespace {

constexpr float kValuesWidth = 400;     // the values panel, canvas units
constexpr float kValuesMargin = 30;     // from the canvas's right edge
// Portrait: the values panel's bottom lies this far below the canvas's top, the swatches' top
// this far above its bottom; the picker's ring (radius 0.75 world units) fills most of the room
// between them.
constexpr float kPortraitValuesBottom = 540, kPortraitSwatchesTop = 285;
constexpr float kRingRadius = 0.75f;

void place(UiRect* r, Vec2 anchor, Vec2 position) {
  if (!r) return;
  r->anchorMin = r->anchorMax = anchor;
  r->anchoredPosition = position;
}

}  // namespace

void PlateLayout::update() {
  const Device& d = world().device();
  const Vec2 screen(static_cast<float>(d.screenWidth), static_cast<float>(d.screenHeight));
  if (screen == laidOutFor_ || screen.x <= 0 || screen.y <= 0) return;
  laidOutFor_ = screen;
  const bool portrait = screen.x < screen.y;
  const Canvas* c = canvas ? canvas->getComponent<Canvas>() : nullptr;
  const float pixelsPerUnit = c ? canvasScale(*c, screen) : screen.y / 720;
  const float tanHalf = std::tan(cameraFieldOfView * 0.5f * 0.0174533f);
  Vec3 at = cameraPosition;
  if (portrait) {
    place(values.get(), {0.5f, 1}, {0, -330});
    place(swatches.get(), {0.5f, 0}, {0, 250});
    place(save.get(), {0.5f, 0}, {0, 110});
    // The camera backs off until the ring fits the room, and rises so that the ring sits in its
    // middle (pixels from the screen's bottom).
    const float height = screen.y / pixelsPerUnit;
    const float roomLow = kPortraitSwatchesTop * pixelsPerUnit, roomHigh = (height - kPortraitValuesBottom) * pixelsPerUnit;
    const float radius = std::max(1.0f, std::min(0.4f * (roomHigh - roomLow), 0.42f * screen.x));
    const float distance = kRingRadius * screen.y / (2 * tanHalf * radius);
    const float worldPerPixel = 2 * distance * tanHalf / screen.y;
    at.z = cameraPosition.z / std::abs(cameraPosition.z) * distance;
    at.y = cameraPosition.y - ((roomLow + roomHigh) * 0.5f - screen.y * 0.5f) * worldPerPixel;
  } else {
    place(values.get(), {1, 0.5f}, {-kValuesMargin - kValuesWidth / 2, 40});
    place(swatches.get(), {0.5f, 0}, {-120, 70});
    place(save.get(), {1, 0}, {-150, 70});
    // The picker moves to the middle of the room left of the values panel: half the panel's
    // width and margin, in world units at the picker's distance.
    const float shiftPixels = (kValuesWidth + kValuesMargin) * 0.5f * pixelsPerUnit;
    const float worldPerPixel = 2 * std::abs(cameraPosition.z) * tanHalf / screen.y;
    at.x = cameraPosition.x + shiftPixels * worldPerPixel;
  }
  if (SceneObject* cam = camera.get()) cam->transform().setPosition(at);
}

}  // namespace kart
