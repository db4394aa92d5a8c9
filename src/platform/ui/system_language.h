#pragma once
// The device's language as the game names it, from a locale's language code ("ru", "zh_CN").
#include <string>
#include <string_view>

namespace kart {

// One of "English", "Russian", "Chinese", "Japanese", "French", "German", "Italian", "Spanish";
// languages the game does not have come out as "English".
std::string systemLanguageFromLocale(std::string_view code);

}  // namespace kart
