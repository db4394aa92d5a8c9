#include "level/back_key_pause.h"

#include "platform/core/input_state.h"
#include "platform/core/scene_object.h"

namespace kart {

void BackKeyPause::update() {
  UiButton* b = pause.get();
  if (!input().backPressed || !b || !b->object().activeInHierarchy()) return;
  b->click();  // does nothing while the button is locked
}

}  // namespace kart
