#pragma once
// Keeps a background picture at 16:9 while it covers its canvas: on a narrower screen it
// overflows left and right, on a wider one top and bottom. Refits whenever the canvas size
// changes (the phone turned, the window resized).
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_rect.h"

namespace kart {

class SizeBG : public Component {
 public:
  // The parent's rectangle; null when the parent is the canvas itself.
  Ref<UiRect> rectCanvas;
  Vec2 save{0.0f};  // canvas size at the last fit, canvas units

  // First frame: takes the parent.
  void start() override;
  // Fits the own rectangle's size when the canvas size differs from `save`.
  void update() override;

 private:
  Ref<SceneObject> canvas_;
};

}  // namespace kart
