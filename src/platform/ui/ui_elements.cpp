/*
 * Carries out the state changes of the controls and tells their handlers. Slider and toggle store
 * the new value before calling out, and stay silent when nothing changed. Handler lists are copied
 * first, so a handler may add or remove entries while they run.
 */
#include "platform/ui/ui_elements.h"

#include <algorithm>

#include "platform/core/world.h"

namespace kart {

void UiButton::clickFromInput() {
  // A disabled button stops here, before the observer is asked about the click.
  if (interactable && world().allowInput(InputObserver::Kind::Click, &object())) click();
}

void UiSlider::setValue(float v) {
  // Ordering the bounds lets a range run backwards, such as 10 to 0, which std::clamp would not
  // accept.
  v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (v == value_) return;
  value_ = v;
  auto handlers = onValueChanged;
  for (auto& h : handlers) h(v);
}

float UiSlider::normalizedValue() const {
  float span = maxValue - minValue;
  // A backwards range works too: 8 in 10 to 0 gives -2 / -10 = 0.2.
  return span == 0 ? 0.0f : std::clamp((value_ - minValue) / span, 0.0f, 1.0f);
}

void UiToggle::setIsOn(bool on) {
  if (on == on_) return;
  on_ = on;
  auto handlers = onValueChanged;
  for (auto& h : handlers) h(on);
}

namespace {
std::size_t codePoints(const std::string& s) {
  return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}
}  // namespace

void UiInputField::type(const std::string& utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t len = 1;
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0xF0) len = 4; else if (c >= 0xE0) len = 3; else if (c >= 0xC0) len = 2;
    // The limit is checked before each character, so long input is cut between characters, not
    // inside one.
    if (characterLimit > 0 && codePoints(text) >= static_cast<std::size_t>(characterLimit)) return;
    text += utf8.substr(i, len);
    i += len;
  }
}

void UiInputField::backspace() {
  if (text.empty()) return;
  // Steps back over continuation bytes to the lead byte, so a two-byte "é" goes as a whole.
  std::size_t i = text.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
  text.erase(i);
}

void UiInputField::endEdit() {
  focused = false;
  auto handlers = onEndEdit;
  for (auto& h : handlers) h(text);
}

}  // namespace kart
