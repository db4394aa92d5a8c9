/*
 * Looks the text up once, at creation; an object without a UiText is left alone.
 */
#include "panels/own_text_label.h"

#include "platform/core/scene_object.h"
#include "platform/ui/ui_elements.h"

namespace kart {

void OwnTextLabel::awake() {
  if (auto* t = object().getComponent<UiText>()) t->text = own_texts::text(id, store());
}

}  // namespace kart
