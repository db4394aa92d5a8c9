#pragma once
// The low-gasoline warning: blinks its text and its background image in red while shown.
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_elements.h"

namespace kart {

class Gas : public Component {
 public:
  static constexpr Color kRed{1, 0.2f, 0.2f, 0.9f};

  Ref<UiText> gas;  // the warning's text

  // Creation: in localized mode the text becomes "L_9".
  void awake() override;
  // The blink: fades in over about 0.6 s and out over about 0.45 s; dt in game seconds.
  void update() override;
  // Hidden: both stand at the warning red, the blink's phase kept for the next showing.
  void onDisable() override;

  float opacity() const { return colorA; }

 private:
  void paint(float alpha);

  Ref<UiImage> image_;
  float colorA = 0;
  bool isUp = false;
};

}  // namespace kart
