/*
 * Applies stored settings to the scene's click sound, label and plate at the start, then waits to
 * leave for the menu, either directly or through Save(), which writes the sliders first. Unset
 * references are skipped, and an unset slider is stored as 0.
 */
#include "panels/start_camera_back_number.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/store/store.h"
#include "saved/game_ids.h"
#include "saved/saved_keys.h"
#include "saved/saved_plate.h"

namespace kart {

void StartCameraBackNumber::start() {
  Store& s = store();
  // Clamped to 0..100 before scaling, so a stored 250 plays at volume 1.
  if (click) click->volume = static_cast<float>(std::clamp(s.getInt(saved::Sound), 0, 100)) * 0.01f;
  // Without a text under key 0 the label keeps its own.
  if (but && !s.getString(saved::textKey(0)).empty()) but->text = s.getString(saved::textKey(32));
  if (plateText && s.hasKey(saved::BackNumber)) plateText->text = saved::plateText(s.getString(saved::BackNumber));
}

void StartCameraBackNumber::update() {
  if (input().backPressed) SceneMain();
}

void StartCameraBackNumber::Save() {
  Store& s = store();
  const char* keys[3] = {saved::R, saved::G, saved::B};
  // Readers take the presence of "R" for the whole colour, so "R" goes last.
  for (std::size_t c = 3; c-- > 0;) s.setFloat(keys[c], slider[c] ? slider[c]->value() : 0.0f);
  SceneMain();
}

void StartCameraBackNumber::SceneMain() { world().loadScene(kMenuScene); }

void StartCameraBackNumber::Click() {
  if (click) click->play();
}

}  // namespace kart
