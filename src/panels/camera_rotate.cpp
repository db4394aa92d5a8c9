#include "panels/camera_rotate.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"

namespace kart {

namespace {

constexpr float kDegreesPerUnit = 1.5f;
constexpr float kRunOutRate = 5;  // per second

}  // namespace

void CameraRotate::onPointerDown(const PointerEvent&) {
  held_ = true;
  isMouseUp = false;
}

void CameraRotate::onDrag(const PointerEvent&) { curX = -input().mouseX; }

void CameraRotate::onPointerUp(const PointerEvent&) {
  held_ = false;
  isMouseUp = true;
}

void CameraRotate::onDisable() { held_ = false; }

void CameraRotate::update() {
  // Drags are reported only when the pointer moves; a finger held still reports no movement,
  // so the turn stops rather than keeping the last drag's speed.
  if (held_) curX = -input().mouseX;
  if (isMouseUp) {
    const float t = std::clamp(static_cast<float>(time().deltaTime) * kRunOutRate, 0.0f, 1.0f);
    curX = curX + (0 - curX) * t;
    // Halves go to the even neighbour (the default rounding mode).
    if (std::nearbyint(curX * 100) == 0) {
      isMouseUp = false;
      curX = 0;
    }
  }
  transform().rotate({0, curX * kDegreesPerUnit, 0});
}

}  // namespace kart
