#pragma once
// The device's language as the game names it, from a locale's language code ("ru", "zh_CN").
#include <functional>
#include <string>
#include <string_view>

namespace kart {

// One of "English", "Russian", "Chinese", "Japanese", "French", "German", "Italian", "Spanish";
// languages the game does not have come out as "English".
std::string systemLanguageFromLocale(std::string_view code);

// The language of the POSIX locale variables, for runs without SDL's locale (headless) or when
// SDL reports none: the first of LC_ALL, LC_MESSAGES, LANG that is set and not empty decides
// ("de_DE.UTF-8" gives "German"; "C" and "POSIX" give "English"). `getenv` reads a variable,
// returning nullptr when it is unset.
std::string systemLanguageFromEnvironment(const std::function<const char*(const char*)>& getenv);

}  // namespace kart
