#pragma once
// Builds UI elements from definition structs with defaults, so that a panel's layout reads as data:
//
//   SceneObject& score = ui::rect(canvas, {.name = "Score", .anchor = {0, 1}, .position = {60, -40}});
//   ui::image(score, {.sprite = "check", .raycastTarget = false});
//   ui::text(ui::rect(score, {.name = "ScoreText", .size = {120, 50}}), {.text = "0", .size = 40});
//
// Units are canvas units of the canvas's reference size (1280 x 720 unless the canvas says other).
#include <functional>
#include <optional>
#include <string>

#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_rect.h"

namespace kart::ui {

struct RectDef {
  std::string name;
  Vec2 anchor{0.5f, 0.5f};            // a point of the parent's rectangle, 0..1
  std::optional<Vec2> anchorMax;      // set to stretch between anchor and anchorMax
  Vec2 pivot{0.5f, 0.5f};
  Vec2 position{0.0f, 0.0f};          // from the anchor to the pivot
  Vec2 size{100.0f, 100.0f};          // beyond the anchors' span
  bool active = true;
};

struct ImageDef {
  std::string sprite;  // empty: a plain fill of the colour
  Color color{1, 1, 1, 1};
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1;
  bool raycastTarget = true;
  ImageSlice slice;  // off: the picture stretched whole
};

struct TextDef {
  std::string text;
  float size = 32;
  Color color{1, 1, 1, 1};
  TextAlign align = TextAlign::Center;
  float outline = 0;  // rim width in canvas units, 0 = none
  Color outlineColor{0, 0, 0, 0.85f};
};

struct ButtonDef {
  std::string caption;  // a "Text" child filling the button; none when empty
  float captionSize = 32;
  Color captionColor{1, 1, 1, 1};
  bool interactable = true;
  std::function<void()> onClick;  // may be empty
};

// What a button build makes: the button, and its caption, the "Text" child's text (null when the
// definition has no caption). Converts to the button, so a caller that wants only it binds as before.
struct ButtonParts {
  UiButton& button;
  UiText* caption = nullptr;
  operator UiButton&() const { return button; }
  SceneObject& object() const { return button.object(); }
};

// A child of `parent` with a UiRect laid out as `def` says.
SceneObject& rect(SceneObject& parent, const RectDef& def);
// A child that covers its parent's whole rectangle.
SceneObject& fill(SceneObject& parent, const std::string& name);
UiImage& image(SceneObject& o, const ImageDef& def);
UiText& text(SceneObject& o, const TextDef& def);
// A button on `o`, which should already carry an image to be pressed on.
ButtonParts button(SceneObject& o, const ButtonDef& def);

// Shorthands for the common pairs.
UiImage& imageRect(SceneObject& parent, const RectDef& r, const ImageDef& i);
UiText& textRect(SceneObject& parent, const RectDef& r, const TextDef& t);
ButtonParts buttonRect(SceneObject& parent, const RectDef& r, const ImageDef& i, const ButtonDef& b);

}  // namespace kart::ui
