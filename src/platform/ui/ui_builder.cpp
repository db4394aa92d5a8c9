/*
 * Creates scene objects and components and copies the definition's fields onto them. The basic
 * functions each add to an object they are given, and the shorthands first make a child with rect
 * and then pass it on. The returned references let the caller keep changing what was built.
 */
#include "platform/ui/ui_builder.h"

namespace kart::ui {

SceneObject& rect(SceneObject& parent, const RectDef& def) {
  SceneObject& o = parent.createChild(def.name);
  auto& r = o.addComponent<UiRect>();
  r.anchorMin = def.anchor;
  // Without anchorMax both anchors are the same point, so the size alone sets the rectangle's
  // extent.
  r.anchorMax = def.anchorMax.value_or(def.anchor);
  r.pivot = def.pivot;
  r.anchoredPosition = def.position;
  r.sizeDelta = def.size;
  if (!def.active) o.setActive(false);
  return o;
}

SceneObject& fill(SceneObject& parent, const std::string& name) {
  // The zero size matters: the default of 100 would make the child larger than its parent.
  return rect(parent, {.name = name, .anchor = {0, 0}, .anchorMax = Vec2{1, 1}, .size = {0, 0}});
}

UiImage& image(SceneObject& o, const ImageDef& def) {
  auto& i = o.addComponent<UiImage>();
  i.sprite = {def.sprite};
  i.color = def.color;
  i.fillMethod = def.fillMethod;
  i.fillAmount = def.fillAmount;
  i.raycastTarget = def.raycastTarget;
  i.slice = def.slice;
  return i;
}

UiText& text(SceneObject& o, const TextDef& def) {
  auto& t = o.addComponent<UiText>();
  t.text = def.text;
  t.fontSize = def.size;
  t.color = def.color;
  t.align = def.align;
  t.outlineWidth = def.outline;
  t.outlineColor = def.outlineColor;
  return t;
}

ButtonParts button(SceneObject& o, const ButtonDef& def) {
  auto& b = o.addComponent<UiButton>();
  b.interactable = def.interactable;
  // An empty function is left out because calling it from click would throw.
  if (def.onClick) b.onClick.push_back(def.onClick);
  UiText* caption = nullptr;
  if (!def.caption.empty())
    caption = &text(fill(o, "Text"), {.text = def.caption, .size = def.captionSize, .color = def.captionColor});
  return {b, caption};
}

UiImage& imageRect(SceneObject& parent, const RectDef& r, const ImageDef& i) { return image(rect(parent, r), i); }

UiText& textRect(SceneObject& parent, const RectDef& r, const TextDef& t) { return text(rect(parent, r), t); }

ButtonParts buttonRect(SceneObject& parent, const RectDef& r, const ImageDef& i, const ButtonDef& b) {
  SceneObject& o = rect(parent, r);
  // The image goes on first, as button expects an object that already has one to be pressed on.
  image(o, i);
  return button(o, b);
}

}  // namespace kart::ui
