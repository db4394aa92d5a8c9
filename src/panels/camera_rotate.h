#pragma once
// Turns the garage view while the player drags on its collider with the mouse or a finger, and
// lets the turn run out smoothly once the finger is lifted.
#include "platform/core/component.h"
#include "platform/core/events.h"
#include "platform/core/transform.h"

namespace kart {

class CameraRotate : public Component {
 public:
  float curX = 0;          // turn per frame in "Mouse X" units; the object turns curX x 1.5 degrees
  bool isMouseUp = false;  // true from the finger's release until the turn has run out

  // A press stops a run-out in progress: the finger holds the view again.
  void onPointerDown(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  // A hidden garage forgets a finger that was down on it.
  void onDisable() override;
  // Run-out, then the turn about the own vertical axis; frame time in seconds.
  void update() override;

 private:
  bool held_ = false;
};

}  // namespace kart
