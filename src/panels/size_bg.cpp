/*
 * Refits the own rectangle to 16:9 by comparing the parent's size with the last fitted one each
 * frame. The parent is looked up once, in start(); without it update() does nothing.
 */
#include "panels/size_bg.h"

#include "platform/core/scene_object.h"
#include "platform/core/world.h"

namespace kart {

namespace {

constexpr float kAspect = 1.7777778f;  // 16:9
constexpr float kSameSize = 1e-10f;    // squared canvas units

}  // namespace

void SizeBG::start() {
  canvas_ = object().parent();
  rectCanvas = canvas_ ? canvas_->getComponent<UiRect>() : nullptr;
}

void SizeBG::update() {
  UiRect* own = object().getComponent<UiRect>();
  if (!canvas_ || !own) return;
  const Device& d = world().device();
  const Vec2 screen(static_cast<float>(d.screenWidth), static_cast<float>(d.screenHeight));
  const Vec2 size = uiRectSize(*canvas_, screen);
  const Vec2 change = size - save;
  if (glm::dot(change, change) < kSameSize) return;
  // The screen's shape picks the side to match: a portrait canvas of 720x1280 gives about
  // 2276x1280.
  if (screen.y > 0 && screen.x / screen.y < kAspect) own->sizeDelta = {size.y * kAspect, size.y};
  else own->sizeDelta = {size.x, size.x / kAspect};
  save = size;
}

}  // namespace kart
