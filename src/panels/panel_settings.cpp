#include "panels/panel_settings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/store/store.h"
#include "saved/game_ids.h"
#include "saved/saved_keys.h"

namespace kart {

namespace {

// Language names by index as the settings panel writes them, a text of its own (not
// kLanguageOwnNames, which the language panel shows); English keeps the button's caption.
constexpr std::array<const char*, kLanguageCount> kSettingsLanguageNames = {
    "", "Русский", "中国人", "日本人", "Le français", "Deutsch", "italiano", "Espanol"};

// A slider value in whole percent, cut toward zero. The small allowance keeps a value that is a
// whole percent only up to float precision (0.29f is 0.289999...) at that percent.
std::int32_t percent(float value) { return static_cast<std::int32_t>(std::trunc(value * 100 + 1e-4f)); }

std::size_t iconFor(float value) { return value > 0 ? 1 : 0; }

float volumeOf(std::int32_t storedPercent) { return static_cast<float>(std::clamp(storedPercent, 0, 100)) / 100; }

}  // namespace

void PanelSettings::awake() {
  if (UiSlider* s = sliders[0].get()) s->onValueChanged.push_back([this](float v) { Music(v); });
  if (UiSlider* s = sliders[1].get()) s->onValueChanged.push_back([this](float v) { Sound(v); });
  if (UiToggle* t = toggle.get()) t->onValueChanged.push_back([this](bool on) { Vibration(on); });
  if (UiToggle* t = ghost.get())
    t->onValueChanged.push_back([this](bool on) {
      if (!settingUp_) store().setInt(saved::HideGhost, on ? 0 : 1);
    });
}

void PanelSettings::start() {
  Store& s = store();
  const bool localized = !s.getString(saved::textKey(0)).empty();
  if (localized) {
    if (vibration) vibration->text = s.getString(saved::textKey(5));
    if (settings) settings->text = s.getString(saved::textKey(6));
    if (remove) remove->text = s.getString(saved::textKey(11));
  }
  settingUp_ = true;
  if (toggle && s.getInt(saved::Vibration) == 1) toggle->setIsOn(false);
  if (ghost) ghost->setIsOn(s.getInt(saved::HideGhost) != 1);
  if (sliders[0]) sliders[0]->setValue(static_cast<float>(s.getInt(saved::Music)) / 100);
  if (sliders[1]) sliders[1]->setValue(static_cast<float>(s.getInt(saved::Sound)) / 100);
  settingUp_ = false;
  const int index = s.getInt(saved::Language);
  if (localized && language && index >= 1 && index < static_cast<int>(kSettingsLanguageNames.size()))
    language->text = kSettingsLanguageNames[static_cast<std::size_t>(index)];
}

void PanelSettings::Music(float value) {
  if (music) music->sprite = musicSprites[iconFor(value)];
  if (!settingUp_) store().setInt(saved::Music, percent(value));
  if (SceneObject* player = world().find(names::kMusicPlayer))
    if (auto* a = player->getComponent<AudioSource>()) a->volume = volumeOf(store().getInt(saved::Music));
}

void PanelSettings::Sound(float value) {
  if (sound) sound->sprite = soundSprites[iconFor(value)];
  if (!settingUp_) store().setInt(saved::Sound, percent(value));
  if (click) click->volume = volumeOf(store().getInt(saved::Sound));
}

void PanelSettings::Vibration(bool isVibration) {
  if (!settingUp_) store().setInt(saved::Vibration, isVibration ? 0 : 1);
}

}  // namespace kart
