#pragma once
// Plain data of the UI controls. The presentation backend draws them and routes pointer events;
// headless runs and tests read and write the same fields.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/sprite.h"

namespace kart {

enum class TextAlign { Left, Center, Right };

class UiText : public Component {
 public:
  UiText() { takesPointer_ = false; }
  std::string text;
  float fontSize = 32;
  Color color{1, 1, 1, 1};
  TextAlign align = TextAlign::Center;
  // A rim around every glyph so the text reads on any background (sky, asphalt, white paint);
  // none while the width is 0 or the colour is clear. Width in canvas units; the rim fades
  // with the text's own alpha.
  float outlineWidth = 0;
  Color outlineColor{0, 0, 0, 0.85f};
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// A picture drawn in nine slices: its four corners keep one drawn size whatever the image's size,
// its edges stretch along themselves and its middle both ways, so a rounded plate keeps round,
// sharp corners and an even rim at any size and shape. Off while either number is 0 (the picture
// is stretched whole).
struct ImageSlice {
  float border = 0;  // the corner's share of the picture on each side, 0..0.5
  float size = 0;    // the corner's drawn size, canvas units
  bool on() const { return border > 0 && size > 0; }
};

class UiImage : public Component {
 public:
  UiImage() { takesPointer_ = false; }
  Sprite sprite;
  Color color{1, 1, 1, 1};
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1;   // 0..1 of the fill method, over the whole image when it is sliced
  bool raycastTarget = true;  // takes pointer presses
  ImageSlice slice;
};

// Marks a panel that takes every press while it shows: presses on whatever is drawn beneath it
// (the screen it covers, other panels, the 3D world) are swallowed. The last one drawn rules.
class UiModal : public Component {
 public:
  UiModal() { takesPointer_ = false; }
};

// A press and release on the same control calls onClick, if interactable.
class UiButton : public Component {
 public:
  bool interactable = true;
  std::vector<std::function<void()>> onClick;
  void click() {
    if (!interactable) return;
    auto handlers = onClick;  // a handler may change the list
    for (auto& h : handlers) h();
  }
  // A click from outside the game (a finger, a key, a driver), which the world's input observer
  // sees first and may keep out (a replay does).
  void clickFromInput();
};

class UiSlider : public Component {
 public:
  // The range of the value; the bar shows where the value lies in it.
  float minValue = 0;
  float maxValue = 1;
  float value() const { return value_; }
  // Clamps to the range and calls onValueChanged when the value changes.
  void setValue(float v);
  // The value's place in the range, 0..1 (0 for an empty range).
  float normalizedValue() const;
  void setNormalizedValue(float f) { setValue(minValue + f * (maxValue - minValue)); }
  std::vector<std::function<void(float)>> onValueChanged;
  // False: a plain progress bar, drawn without a handle and not moved by the pointer.
  bool interactable = true;

 private:
  float value_ = 0;
};

class UiToggle : public Component {
 public:
  bool isOn() const { return on_; }
  void setIsOn(bool on);
  std::vector<std::function<void(bool)>> onValueChanged;

 private:
  bool on_ = false;
};

class UiInputField : public Component {
 public:
  std::string text;
  std::string placeholder;
  int characterLimit = 0;  // in characters (code points); 0 = no limit
  bool focused = false;
  std::vector<std::function<void(const std::string&)>> onEndEdit;
  // Appends typed text (UTF-8), honouring the limit.
  void type(const std::string& utf8);
  void backspace();
  void endEdit();
};

}  // namespace kart
