/*
 * Swings one alpha value up and down between two limits and paints it on text and image together.
 */
#include "level/gas.h"

#include "platform/core/world.h"
#include "platform/store/store.h"
#include "saved/saved_keys.h"

namespace kart {

void Gas::awake() {
  image_ = object().getComponent<UiImage>();
  if (UiText* t = gas.get(); t && !store().getString(saved::textKey(0)).empty()) t->text = store().getString(saved::textKey(9));
}

void Gas::update() {
  float rate;
  // The limits turn the direction and between them isUp holds it. From the initial 0 the alpha
  // first dips below zero, then climbs on the next frame.
  if (colorA > 0.9f) {
    isUp = false;
    rate = -2;
  } else if (colorA < 0) {
    isUp = true;
    rate = 1.5f;
  } else {
    rate = isUp ? 1.5f : -2.0f;
  }
  colorA += rate * static_cast<float>(world().time().deltaTime);
  paint(colorA);
}

void Gas::onDisable() { paint(kRed.a); }

void Gas::paint(float alpha) {
  const Color c{kRed.r, kRed.g, kRed.b, alpha};
  if (UiImage* i = image_.get()) i->color = c;
  if (UiText* t = gas.get()) t->color = c;
}

}  // namespace kart
