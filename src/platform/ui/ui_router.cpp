/*
 * Turns pointer positions into presses, drags, releases, clicks and slider or focus changes on
 * scene objects. A press goes through receiverAt() or straight into begin(), which records a Held
 * entry under the pointer id; pointerMove() and pointerUp() look that entry up and do nothing for
 * an unknown id. hitTest(), centreOf() and updateSlider() rebuild the shared layout_, so a node
 * reference or index taken from it must not be kept across these calls. Delivered events can run
 * code that changes the scene, so targets are held as Ref and read again after a delivery.
 */
#include "platform/ui/ui_router.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_rect.h"

namespace kart {

namespace {

bool isControl(const SceneObject& o) {
  return o.getComponent<UiButton>() || o.getComponent<UiToggle>() || o.getComponent<UiSlider>() ||
         o.getComponent<UiInputField>();
}

bool isHitGraphic(const SceneObject& o) {
  if (const UiImage* img = o.getComponent<UiImage>(); img && img->enabled() && img->raycastTarget) return true;
  return isControl(o);
}

bool ignoresPress(const SceneObject& o) {
  const UiButton* b = o.getComponent<UiButton>();
  return b && !b->interactable;
}

}  // namespace

bool UiRouter::handlesPointer(const SceneObject& o) {
  for (const auto& c : o.components())
    if (c->takesPointer()) return true;
  return false;
}

UiRouter::Hit UiRouter::hitTest(Vec2 position) {
  layout_.build(world_, screen_);
  const auto& nodes = layout_.nodes();
  std::size_t modal = 0;
  bool anyModal = false;
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (const UiModal* m = nodes[i].object->getComponent<UiModal>(); m && m->enabled()) {
      modal = i;
      anyModal = true;
    }
  // Nodes are in drawing order, so going backwards makes the first match the topmost. Canvas roots
  // are skipped and can't be hit.
  for (std::size_t i = nodes.size(); i-- > 0;) {
    const UiNode& n = nodes[i];
    if (n.parent < 0 || !isHitGraphic(*n.object) || !UiLayout::contains(n, position)) continue;
    Hit hit;
    hit.ui = true;
    // With the modal at index 5, a hit on node 3 comes back with ui true and no receiver, which
    // swallows the press; node 5 or a later one goes on to the search below.
    if (anyModal && i < modal) return hit;  // beneath the modal panel
    for (int k = static_cast<int>(i); k >= 0 && nodes[static_cast<std::size_t>(k)].parent >= 0;
         k = nodes[static_cast<std::size_t>(k)].parent) {
      SceneObject* o = nodes[static_cast<std::size_t>(k)].object;
      if (handlesPointer(*o)) {
        hit.receiver = o;
        break;
      }
    }
    return hit;
  }
  Hit none;
  none.ui = anyModal;  // nothing under the press, but a modal panel covers the world too
  return none;
}

SceneObject* UiRouter::receiverAt(Vec2 position) {
  Hit h = hitTest(position);
  if (h.receiver && ignoresPress(*h.receiver)) return nullptr;
  if (!h.ui && picker_) return picker_(position);
  return h.receiver;
}

void UiRouter::begin(int pointerId, SceneObject* target, Vec2 position) {
  // A second press on a held id first ends the old one at its last position, with the usual
  // release and possible click, so the old target gets its pointer-up.
  if (isHeld(pointerId)) pointerUp(pointerId, pointers_[pointerId].last);
  if (target && ignoresPress(*target)) target = nullptr;
  // Any press away from the focused field ends its editing.
  if (UiInputField* f = focusedField(); f && (!target || &f->object() != target)) unfocus();
  Held held;
  held.target = target;
  held.last = position;
  pointers_[pointerId] = held;
  if (!target) return;
  PointerEvent e{pointerId, position, Vec2(0.0f)};
  world_.deliverPointerDown(*target, e);
  if (SceneObject* t = held.target.get()) {
    if (UiInputField* f = t->getComponent<UiInputField>(); f && !f->focused) {
      f->focused = true;
      focused_ = t;
    }
    updateSlider(*t, position);
  }
}

void UiRouter::pointerDown(int pointerId, Vec2 position) { begin(pointerId, receiverAt(position), position); }

void UiRouter::pressObject(int pointerId, SceneObject& target, Vec2 position) { begin(pointerId, &target, position); }

void UiRouter::pointerMove(int pointerId, Vec2 position) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  Vec2 delta = position - it->second.last;
  it->second.last = position;
  SceneObject* t = it->second.target.get();
  if (!t || delta == Vec2(0.0f)) return;
  world_.deliverDrag(*t, PointerEvent{pointerId, position, delta});
  if ((t = it->second.target.get())) updateSlider(*t, position);
}

void UiRouter::pointerUp(int pointerId, Vec2 position) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  // Copied out before the erase destroys the entry. Erasing before the delivery means a handler
  // already sees this pointer as free.
  Ref<SceneObject> target = it->second.target;
  Vec2 delta = position - it->second.last;
  pointers_.erase(it);
  SceneObject* t = target.get();
  if (!t) return;
  world_.deliverPointerUp(*t, PointerEvent{pointerId, position, delta});
  if (!(t = target.get())) return;
  Hit under = hitTest(position);
  // A release over a plain child image of a button counts too, since hitTest() climbs from it to
  // the button. The picker is asked just when no UI was hit.
  bool over = under.ui ? under.receiver == t : (picker_ && picker_(position) == t);
  if (!over) return;
  if (UiButton* b = t->getComponent<UiButton>()) b->clickFromInput();
  if (!(t = target.get())) return;
  if (UiToggle* g = t->getComponent<UiToggle>()) g->setIsOn(!g->isOn());
}

void UiRouter::cancelAll() {
  // Handlers may press or release pointers while this runs, so the loop walks a moved-out map;
  // clear() makes sure the moved-from one is empty.
  auto held = std::move(pointers_);
  pointers_.clear();
  for (auto& [id, h] : held)
    if (SceneObject* t = h.target.get()) world_.deliverPointerUp(*t, PointerEvent{id, h.last, Vec2(0.0f)});
}

Vec2 UiRouter::centreOf(const SceneObject& object) {
  layout_.build(world_, screen_);
  int i = layout_.indexOf(&object);
  if (i < 0) return screen_ * 0.5f;
  auto c = UiLayout::corners(layout_.nodes()[static_cast<std::size_t>(i)]);
  return (c[0] + c[2]) * 0.5f;
}

SceneObject* UiRouter::heldTarget(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : it->second.target.get();
}

UiInputField* UiRouter::focusedField() const {
  SceneObject* o = focused_.get();
  if (!o || !o->activeInHierarchy()) return nullptr;
  UiInputField* f = o->getComponent<UiInputField>();
  return f && f->focused ? f : nullptr;
}

void UiRouter::unfocus() {
  UiInputField* f = focusedField();
  // Cleared after focusedField() has read it but before endEdit(), so code run from endEdit()
  // finds no focused field here.
  focused_ = nullptr;
  if (f) f->endEdit();
}

void UiRouter::updateSlider(SceneObject& target, Vec2 position) {
  UiSlider* s = target.getComponent<UiSlider>();
  if (!s || !s->interactable) return;
  layout_.build(world_, screen_);
  int i = layout_.indexOf(&target);
  if (i < 0) return;
  const UiNode& n = layout_.nodes()[static_cast<std::size_t>(i)];
  float width = n.max.x - n.min.x;
  if (width <= 0) return;
  // Local coordinates let this work for turned and scaled sliders: with min.x -50 and width 100, a
  // local x of 25 gives 0.75, and dragging past either end clamps to 0 or 1.
  s->setNormalizedValue(std::clamp((UiLayout::toLocal(n, position).x - n.min.x) / width, 0.0f, 1.0f));
}

}  // namespace kart
