/*
 * Maps a locale code to one of the game's language names, with English for whatever it does not
 * know. The environment lookup only picks a variable and passes its value to the same mapping.
 */
#include "platform/ui/system_language.h"

#include <cctype>

namespace kart {

std::string systemLanguageFromLocale(std::string_view code) {
  std::string lang;
  for (char c : code.substr(0, 2)) lang += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Without this "zha" would pass for "zh"; "zh_CN" goes on because its third character is no
  // letter.
  if (code.size() > 2 && std::isalpha(static_cast<unsigned char>(code[2]))) return "English";  // a three-letter code
  if (lang == "ru") return "Russian";
  if (lang == "zh") return "Chinese";
  if (lang == "ja") return "Japanese";
  if (lang == "fr") return "French";
  if (lang == "de") return "German";
  if (lang == "it") return "Italian";
  if (lang == "es") return "Spanish";
  return "English";
}

std::string systemLanguageFromEnvironment(const std::function<const char*(const char*)>& getenv) {
  // POSIX order of precedence for message texts.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = getenv(variable);
    // The first non-empty variable decides even if its language is unsupported: LC_ALL "pl" gives
    // English whatever LANG says.
    if (value && *value) return systemLanguageFromLocale(value);
  }
  return "English";
}

}  // namespace kart
