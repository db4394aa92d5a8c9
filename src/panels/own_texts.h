#pragma once
// Texts of our own that the game's language tables ("L_", "A_" keys) do not hold, in all
// eight languages. They follow the language of the store: the chosen language while a
// non-English language is active (localized mode, "L_0" set), English otherwise.
#include <string>

namespace kart {
class Store;
}

namespace kart::own_texts {

enum Id {
  Resume,          // the pause panel's way back into the race
  Finished,        // the results of a race driven to the end
  OutOfFuel,       // why a race ended early
  Destroyed,
  TimeIsUp,
  BestTime,        // the results' record label, followed by ": " and the time
  FirstRaceTitle,  // the first race's tips
  TipDrive,
  TipCheckpoint,
  TipCanisters,
  TipKit,
  GotIt,
  Home,            // the results' and the pause panel's way to the menu
  Replay,
  OfferTitle,      // the revive offer
  OfferHint,
  MoreGames,         // the menu's and the settings' way to the maker's other games
  Colour,            // the shop's way to the plate scene
  VideoCoins,        // the shop's coin video
  StockPrice,        // a kit's or a force field's price (20 coins)
  ShopHelp,          // the shop's reference panel
  RefillToFive,      // the energy panel
  WatchVideo,
  NotSaved,          // the store notice
  PageNotOpened,     // the maker's page or the store page is not set or cannot be opened
  NothingToCollect,  // "Collect" with no reward waiting
  HealthFull,        // the kit button at full health
  Ghost,             // the settings' switch for the best race's ghost
  Music,             // the settings' two volumes
  Sound,
  kCount
};

inline constexpr int kLanguages = 8;  // by language index: 0 English ... 7 Spanish

// The text of `id` in language index `language` (0-7; anything else is English).
const char* text(Id id, int language);
// The text of `id` in the store's language.
std::string text(Id id, const Store& store);

}  // namespace kart::own_texts
