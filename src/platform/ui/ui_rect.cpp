#include "platform/ui/ui_rect.h"

#include "platform/core/scene_object.h"

namespace kart {

Vec2 uiRectSize(const SceneObject& object, Vec2 screenPixels) {
  if (const Canvas* c = object.getComponent<Canvas>()) {
    // The canvas matches the reference height (see UiLayout), so its width follows the screen.
    if (screenPixels.y <= 0 || c->referenceSize.y <= 0) return c->referenceSize;
    return {screenPixels.x * c->referenceSize.y / screenPixels.y, c->referenceSize.y};
  }
  const UiRect* r = object.getComponent<UiRect>();
  if (!r) return object.parent() ? uiRectSize(*object.parent(), screenPixels) : screenPixels;
  Vec2 span = r->anchorMax - r->anchorMin;
  Vec2 parent = span == Vec2(0.0f) || !object.parent() ? Vec2(0.0f) : uiRectSize(*object.parent(), screenPixels);
  return r->sizeDelta + span * parent;
}

}  // namespace kart
