/*
 * Copies the race's figures into the panel's texts, then quiets the race around it: engines, pause
 * button, gasoline warning and finally time itself. Each reference is tested before use, so a
 * panel with parts left out still fills the rest.
 */
#include "level/panel_results.h"

#include <string>

#include "platform/core/world.h"
#include "platform/store/store.h"
#include "race/checkpoints_controller.h"
#include "race/kart_controller.h"
#include "race/race_state.h"
#include "saved/saved_keys.h"

namespace kart {

void PanelResults::start() {
  const Store& s = store();
  auto set = [this](std::size_t n, std::string text) {
    if (UiText* t = texts[n].get()) t->text = std::move(text);
  };
  // Text 0 answers for the whole table: when it is empty the labels keep the text they have and
  // the unit is "km/h".
  const bool localized = !s.getString(saved::textKey(0)).empty();
  if (localized) {
    set(0, s.getString(saved::textKey(18)));
    set(1, s.getString(saved::textKey(19)) + ":");
    set(2, s.getString(saved::textKey(20)) + ":");
    set(3, s.getString(saved::textKey(21)) + ":");
    set(4, s.getString(saved::textKey(23)) + ":");
  }
  // Time and coins are copied as the HUD shows them, so the two cannot disagree through separate
  // formatting.
  if (timer) set(5, timer->text);
  if (money) set(6, money->text);
  const std::int32_t top = kart ? kart->MaxSpeed : 0;
  set(7, std::to_string(top) + " " + (localized ? s.getString(saved::textKey(22)) : std::string("km/h")));
  const std::uint8_t circles = RaceState::of(*this).circles;
  set(8, std::to_string(circles) + "/3");
  if (circles == CheckpointsController::kLaps && diamond) diamond->setActive(true);

  if (KartController* k = kart.get()) {
    if (k->engine1) k->engine1->stop();
    if (k->engine2) k->engine2->stop();
  }
  if (bg) bg->setActive(true);
  if (pause) pause->interactable = false;
  if (gas) gas->setActive(false);
  // Whatever moves by deltaTime stops here; code on unscaled time, such as the music's ducking,
  // carries on.
  world().setTimeScale(0);
}

}  // namespace kart
