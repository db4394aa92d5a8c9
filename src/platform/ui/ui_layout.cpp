/*
 * Turns the active canvases of a world into a flat list of nodes, each with a local rectangle and
 * a matrix to screen pixels. build() gathers the enabled canvases, sorts them and pushes a root
 * node for each before addChildren() descends its objects depth first, so a parent's index is
 * lower than its children's and list order is drawing order. The static helpers then work on one
 * node alone. Nodes hold plain pointers into the world, so a layout is a snapshot to be rebuilt
 * after objects change.
 */
#include "platform/ui/ui_layout.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/ui/ui_rect.h"

namespace kart {

namespace {

glm::mat3 translate2(Vec2 t) {
  glm::mat3 m(1.0f);
  m[2] = glm::vec3(t, 1);
  return m;
}

// Rotation and scale of an element's transform, as seen on the screen (x right, y up).
glm::mat3 rotateScale2(const Transform& t) {
  Vec3 x = t.localRotation() * Vec3(1, 0, 0);
  Vec3 y = t.localRotation() * Vec3(0, 1, 0);
  Vec3 s = t.localScale();
  // The columns hold the turned x and y axes with z dropped, each multiplied by its scale, so a
  // turn out of the screen plane shows as a shortened axis.
  glm::mat3 m(1.0f);
  m[0] = glm::vec3(Vec2(x) * s.x, 0);
  m[1] = glm::vec3(Vec2(y) * s.y, 0);
  return m;
}

void collectCanvases(SceneObject& o, std::vector<std::pair<SceneObject*, const Canvas*>>& out) {
  if (!o.activeInHierarchy() || o.isRemoved()) return;
  if (const Canvas* c = o.getComponent<Canvas>(); c && c->enabled()) {
    out.emplace_back(&o, c);
    return;  // a canvas inside a canvas is laid out as an element of the outer one
  }
  for (std::size_t i = 0; i < o.childCount(); ++i) collectCanvases(o.child(i), out);
}

}  // namespace

void UiLayout::clear() {
  nodes_.clear();
  canvases_.clear();
}

void UiLayout::build(const World& world, Vec2 screenSize) {
  clear();
  screen_ = screenSize;
  std::vector<std::pair<SceneObject*, const Canvas*>> found;
  for (std::size_t i = 0; i < world.rootCount(); ++i) collectCanvases(world.root(i), found);
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.second->sortOrder < b.second->sortOrder; });
  for (const auto& [object, canvas] : found) {
    UiCanvas c;
    c.object = object;
    c.canvas = canvas;
    // Matches the height: the reference height always fills the screen's height.
    c.scale = canvasScale(*canvas, screenSize);
    canvases_.push_back(c);
    UiNode root;
    root.object = object;
    root.min = Vec2(0.0f);
    root.max = screenSize;
    root.canvas = static_cast<int>(canvases_.size()) - 1;
    nodes_.push_back(root);
    addChildren(*object, static_cast<int>(nodes_.size()) - 1, root.canvas);
  }
}

void UiLayout::addChildren(SceneObject& object, int parentIndex, int canvasIndex) {
  float s = canvases_[static_cast<std::size_t>(canvasIndex)].scale;
  for (std::size_t i = 0; i < object.childCount(); ++i) {
    SceneObject& child = object.child(i);
    if (!child.activeInHierarchy() || child.isRemoved()) continue;
    // Fetched anew for each child: the push_back below and the recursion can reallocate nodes_,
    // which would leave an older reference dangling.
    const UiNode& parent = nodes_[static_cast<std::size_t>(parentIndex)];
    Vec2 pmin = parent.min, pspan = parent.max - parent.min;
    UiNode n;
    n.object = &child;
    n.rect = child.getComponent<UiRect>();
    n.parent = parentIndex;
    n.canvas = canvasIndex;
    // An object without a rectangle stretches over its parent's.
    Vec2 anchorMin = n.rect ? n.rect->anchorMin : Vec2(0.0f), anchorMax = n.rect ? n.rect->anchorMax : Vec2(1.0f);
    Vec2 pivot = n.rect ? n.rect->pivot : Vec2(0.5f);
    Vec2 sizeDelta = n.rect ? n.rect->sizeDelta : Vec2(0.0f);
    Vec2 anchored = n.rect ? n.rect->anchoredPosition : Vec2(0.0f);
    // Along x with a parent of 0..1280, s 1, anchors and pivot 0.5, sizeDelta 100 and anchored 20:
    // a0 and a1 are 640, size is 100, pivotAt is 660, and the local rectangle -50..50 lands on
    // 610..710 in the parent.
    Vec2 a0 = pmin + anchorMin * pspan, a1 = pmin + anchorMax * pspan;
    Vec2 size = (a1 - a0) + sizeDelta * s;
    Vec2 pivotAt = a0 + (a1 - a0) * pivot + anchored * s;
    n.min = -pivot * size;
    n.max = (Vec2(1.0f) - pivot) * size;
    // Read from the right: scale and turn about the pivot, move to pivotAt, then apply the
    // parent's matrix, so an ancestor's scale and rotation carry down.
    n.toScreen = parent.toScreen * translate2(pivotAt) * rotateScale2(child.transform());
    nodes_.push_back(n);
    addChildren(child, static_cast<int>(nodes_.size()) - 1, canvasIndex);
  }
}

int UiLayout::indexOf(const SceneObject* object) const {
  for (std::size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i].object == object) return static_cast<int>(i);
  return -1;
}

Vec2 UiLayout::toLocal(const UiNode& node, Vec2 p) {
  glm::vec3 l = glm::inverse(node.toScreen) * glm::vec3(p, 1);
  return Vec2(l);
}

bool UiLayout::contains(const UiNode& node, Vec2 p) {
  // A matrix with a zero determinant has no inverse, so this test must come before toLocal().
  if (glm::determinant(node.toScreen) == 0) return false;  // scaled to nothing
  Vec2 l = toLocal(node, p);
  return l.x >= node.min.x && l.x <= node.max.x && l.y >= node.min.y && l.y <= node.max.y;
}

std::array<Vec2, 4> UiLayout::corners(const UiNode& node) {
  auto at = [&](float x, float y) { return Vec2(node.toScreen * glm::vec3(x, y, 1)); };
  return {at(node.min.x, node.min.y), at(node.max.x, node.min.y), at(node.max.x, node.max.y), at(node.min.x, node.max.y)};
}

}  // namespace kart
