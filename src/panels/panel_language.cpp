#include "panels/panel_language.h"

#include <algorithm>
#include <string_view>

#include "panels/language_tables.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/store/store.h"
#include "saved/game_ids.h"
#include "saved/saved_keys.h"

namespace kart {

namespace {

// Item n of a ';'-separated entry, and how many items it has.
std::string_view item(std::string_view entry, int n) {
  for (; n > 0; --n) {
    std::size_t cut = entry.find(';');
    if (cut == std::string_view::npos) return {};
    entry.remove_prefix(cut + 1);
  }
  return entry.substr(0, entry.find(';'));
}
int itemCount(std::string_view entry) {
  int n = 1;
  for (char c : entry) n += c == ';';
  return n;
}

bool validIndex(int index) { return index >= 0 && index < PanelLanguage::kLanguageCount; }

// n for a key of the family prefix + n (decimal, no leading zeros), else -1.
int familyNumber(const std::string& key, std::string_view prefix) {
  if (key.size() <= prefix.size() || key.size() > prefix.size() + 9 || key.compare(0, prefix.size(), prefix) != 0) return -1;
  const std::string_view digits = std::string_view(key).substr(prefix.size());
  if (digits.size() > 1 && digits[0] == '0') return -1;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

PanelLanguage::PanelLanguage() {
  for (std::size_t r = 0; r < languages.size(); ++r) {
    languages[r] = language_tables::languages[r];
    achievements[r] = language_tables::achievements[r];
  }
}

int PanelLanguage::indexOfSystemLanguage(const std::string& systemLanguage) {
  return std::max(languageIndex(systemLanguage), 0);
}

void PanelLanguage::SetLanguage(int index) {
  if (!validIndex(index)) {
    logLine(name(), "no language with index " + std::to_string(index) + "; nothing changed");
    return;
  }
  {
    // A process killed halfway must not leave the new "Language" with the old texts.
    StoreTransaction switching(store());
    store().setInt(saved::Language, index);
    if (index == 0) clearWords();
    else writeWords(index - 1);
    removeStrayWords(index);
  }
  world().loadScene(kMenuSceneName);
}

void PanelLanguage::SetNewWords() {
  const int r = store().getInt(saved::Language) - 1;
  StoreTransaction rewriting(store());
  // A store edited by hand may hold any number; it cannot pick a table that does not exist.
  if (r < 0 || r >= static_cast<int>(languages.size())) {
    clearWords();
    removeStrayWords(0);
  } else {
    writeWords(r);
    removeStrayWords(r + 1);
  }
}

void PanelLanguage::writeWords(int r) {
  Store& s = store();
  const std::string& words = languages[static_cast<std::size_t>(r)];
  const int wordCount = itemCount(words);
  for (i = 0; i < wordCount; ++i) s.setString(saved::textKey(i), std::string(item(words, i)));
  const std::string& goals = achievements[static_cast<std::size_t>(r)];
  const int goalCount = itemCount(goals);
  for (i = 0; i < goalCount; ++i) s.setString(saved::achievementKey(i), std::string(item(goals, i)));
}

void PanelLanguage::clearWords() {
  Store& s = store();
  // Texts are always written as an unbroken run from 0, so stopping at the first gap removes them
  // all. The byte counter wraps to a key already deleted, so the pass always ends.
  for (i = 0; s.hasKey(saved::textKey(i)); ++i) s.deleteKey(saved::textKey(i));
  for (i = 0; s.hasKey(saved::achievementKey(i)); ++i) s.deleteKey(saved::achievementKey(i));
}

void PanelLanguage::removeStrayWords(int language) {
  // The clearing passes stop at the first gap, and a store written by an older version, edited
  // by hand or cut short by a kill may have text keys past one: none of them belongs to the
  // language, and a component that tests a key's presence would show it.
  int texts = 0, goals = 0;
  if (language > 0) {
    texts = itemCount(languages[static_cast<std::size_t>(language - 1)]);
    goals = itemCount(achievements[static_cast<std::size_t>(language - 1)]);
  }
  Store& s = store();
  for (const Store::Entry& e : s.entries()) {
    if (familyNumber(e.key, saved::TextPrefix) >= texts || familyNumber(e.key, saved::AchievementPrefix) >= goals)
      s.deleteKey(e.key);
  }
}

void PanelLanguage::start() {
  Store& s = store();
  if (text && !s.getString(saved::textKey(0)).empty()) text->text = s.getString(saved::textKey(7));
  int language = s.getInt(saved::Language);
  if (!validIndex(language)) language = 0;
  const auto button = static_cast<std::size_t>(language + 2);
  if (button < object().childCount() && object().child(button).childCount() > 0)
    object().child(button).child(0).setActive(true);
}

}  // namespace kart
