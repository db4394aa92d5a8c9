#pragma once
// The language panel of the menu, and the one place that knows the texts of the seven languages
// besides English. Choosing a language copies its texts into the store as "L_n" and "A_n" and
// reloads the menu; English deletes them, so every component falls back to its English texts.
#include <array>
#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_elements.h"
#include "saved/game_ids.h"

namespace kart {

class PanelLanguage : public Component {
 public:
  static constexpr int kLanguageCount = kart::kLanguageCount;  // 0 English ... 7 Spanish

  // Fills the two tables from the constant texts.
  PanelLanguage();

  // Title of the panel; shows "L_7" in localized mode.
  Ref<UiText> text;
  // The key number of every loop below; a field, so it keeps its value between calls.
  std::uint8_t i = 0;
  // Entry r: the ';'-separated interface texts (44) and achievement descriptions (11) of
  // language index r + 1.
  std::array<std::string, kLanguageCount - 1> languages;
  std::array<std::string, kLanguageCount - 1> achievements;

  // Bound to the eight language buttons (index 0-7) and called by the menu's first start:
  // stores the language, writes or clears its texts and reloads the menu scene, the store's
  // part in one transaction. Any other index is refused with a log line and changes nothing.
  void SetLanguage(int index);
  // Called by the menu's start-up on every start once "Language" exists: rewrites the texts
  // of the stored language, or clears them for English, without a reload; any other "L_n" or
  // "A_n" key (one past a gap, of a longer table) is deleted too. A stored index outside 0-7
  // counts as English.
  void SetNewWords();

  // First showing of the panel: localized title and the current language's check mark, which
  // sits as the first child of child ("Language" + 2).
  void start() override;

  // The language index for a system language name of InputState::systemLanguage ("German"
  // gives 5); 0 for English and every language the game does not have.
  static int indexOfSystemLanguage(const std::string& systemLanguage);

 private:
  void writeWords(int r);
  void clearWords();
  // Deletes every "L_n" and "A_n" past the counts of the language (all of them for English).
  void removeStrayWords(int language);
};

}  // namespace kart
