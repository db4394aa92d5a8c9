#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace kart {

class SceneObject;

// Screen-space rectangle of a UI element, relative to its parent's rectangle (or the canvas).
// Anchors and pivot are fractions of the parent's rectangle; the element's scale and rotation
// come from its transform's local scale and local rotation (about z).
class UiRect : public Component {
 public:
  UiRect() { takesPointer_ = false; }
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0.0f};  // canvas units, from the anchor point to the pivot
  Vec2 sizeDelta{100.0f, 100.0f};  // size beyond the anchors' span, canvas units
};

// Root of a UI tree: scales with the screen so that the reference height fits (see minWidth).
class Canvas : public Component {
 public:
  Canvas() { takesPointer_ = false; }
  Vec2 referenceSize{1280.0f, 720.0f};
  // Never narrower than this many canvas units: on a screen narrower than minWidth x reference
  // height (a portrait window) the canvas matches this width instead, and grows taller, so
  // elements anchored to opposite sides keep clear of each other. 0 = always match the height.
  float minWidth = 0;
  int sortOrder = 0;  // higher canvases draw on top and get pointer events first
};

// Size of an element's rectangle in canvas units on a screen of this size in pixels: a canvas
// is as high as its reference size and as wide as the screen's shape makes it; an element spans
// its anchors' share of its parent plus its size delta. An object outside any canvas is taken
// as screen-sized.
Vec2 uiRectSize(const SceneObject& object, Vec2 screenPixels);

// Screen pixels per canvas unit of `canvas` on a screen of this size.
float canvasScale(const Canvas& canvas, Vec2 screenPixels);

}  // namespace kart
