#pragma once
// The constant text tables of the languages besides English. Only the language panel reads
// them; every other component takes its texts from the store.
#include <array>
#include <cstddef>

namespace kart::language_tables {

// Russian, Chinese, Japanese, French, German, Italian, Spanish: language indexes 1 to 7.
inline constexpr std::size_t kTranslatedLanguages = 7;

// Entry r: the 44 interface texts of language index r + 1, separated by ';'.
extern const std::array<const char*, kTranslatedLanguages> languages;
// Entry r: the 11 achievement descriptions of language index r + 1, separated by ';'.
extern const std::array<const char*, kTranslatedLanguages> achievements;

}  // namespace kart::language_tables
