#pragma once
// Screen rectangles of the UI: every canvas scaled to the screen, every element placed by its
// anchors, pivot, anchored position and size, then turned and scaled about its pivot by its
// transform. Pixels, origin at the bottom-left of the screen, as pointer events use.
#include <array>
#include <vector>

#include "platform/core/math.h"

namespace kart {

class World;
class SceneObject;
class UiRect;
class Canvas;

struct UiNode {
  SceneObject* object = nullptr;
  const UiRect* rect = nullptr;  // null for the canvas itself and for objects without one
  glm::mat3 toScreen{1.0f};      // local pixels (pivot at the origin) to screen pixels
  Vec2 min{0.0f}, max{0.0f};     // the rectangle in local pixels
  int parent = -1;               // index of the parent's node, -1 for a canvas
  int canvas = 0;                // index into UiLayout::canvases()
};

struct UiCanvas {
  SceneObject* object = nullptr;
  const Canvas* canvas = nullptr;
  float scale = 1;  // screen pixels per canvas unit
};

class UiLayout {
 public:
  // Lays out every active canvas of the world for a screen of this size in pixels.
  void build(const World& world, Vec2 screenSize);
  void clear();

  // In drawing order: canvases by ascending sort order (ties in scene order), each canvas
  // before its elements, parents before children, earlier siblings before later ones. The last
  // node under a point is the one on top.
  const std::vector<UiNode>& nodes() const { return nodes_; }
  const std::vector<UiCanvas>& canvases() const { return canvases_; }
  Vec2 screenSize() const { return screen_; }
  // Index of an object's node, or -1.
  int indexOf(const SceneObject* object) const;

  static Vec2 toLocal(const UiNode& node, Vec2 screenPoint);
  static bool contains(const UiNode& node, Vec2 screenPoint);
  // Corners in screen pixels: bottom-left, bottom-right, top-right, top-left.
  static std::array<Vec2, 4> corners(const UiNode& node);

 private:
  void addChildren(SceneObject& object, int parentIndex, int canvasIndex);

  Vec2 screen_{0.0f};
  std::vector<UiNode> nodes_;
  std::vector<UiCanvas> canvases_;
};

}  // namespace kart
