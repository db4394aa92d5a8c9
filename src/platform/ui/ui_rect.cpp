#include "platform/ui/ui_rect.h"

#include "platform/core/scene_object.h"

namespace kart {

float canvasScale(const Canvas& canvas, Vec2 screenPixels) {
  if (canvas.referenceSize.y <= 0) return 1.0f;
  float byHeight = screenPixels.y / canvas.referenceSize.y;
  if (canvas.minWidth > 0 && screenPixels.x < canvas.minWidth * byHeight) return screenPixels.x / canvas.minWidth;
  return byHeight;
}

Vec2 uiRectSize(const SceneObject& object, Vec2 screenPixels) {
  if (const Canvas* c = object.getComponent<Canvas>()) {
    // The canvas spans the screen at its scale: usually as high as the reference, as wide as the
    // screen's shape makes it.
    float s = canvasScale(*c, screenPixels);
    if (screenPixels.y <= 0 || s <= 0) return c->referenceSize;
    return screenPixels / s;
  }
  const UiRect* r = object.getComponent<UiRect>();
  if (!r) return object.parent() ? uiRectSize(*object.parent(), screenPixels) : screenPixels;
  Vec2 span = r->anchorMax - r->anchorMin;
  Vec2 parent = span == Vec2(0.0f) || !object.parent() ? Vec2(0.0f) : uiRectSize(*object.parent(), screenPixels);
  return r->sizeDelta + span * parent;
}

}  // namespace kart
