#pragma once
// Every key the game keeps in the saved-data store, and the values the menu writes on first run.
// Types: see the comment of each group; a key is always used with the one type given here.
// Scene, language and object ids are in saved/game_ids.h.
#include <string>

namespace kart::saved {

// Economy (integers). "Money" is the coins the player can spend; "MoneyPlay" the coins won since
// the menu last credited them (race coins, rewards, video coins), which the menu's count-up adds
// to "Money" and then sets to 0; "Diamond" the diamonds, one won per finished race and spent in the shop.
inline constexpr const char* Money = "Money";
inline constexpr const char* MoneyPlay = "MoneyPlay";
inline constexpr const char* Diamond = "Diamond";

// Garage choices and ownership (integers): "Kart", "Wheel" and "Sky" are the chosen item's index,
// "BuyKart" and "BuyWheel" which paid item is owned (0 none, 1 or 2 that one, 3 both; item 0 is
// free), "BuySky" 1 once the second sky is bought; plate text (string, presence tested); plate colour
// (floats 0..1; presence of "R" stands for all three).
inline constexpr const char* Kart = "Kart";
inline constexpr const char* BuyKart = "BuyKart";
inline constexpr const char* Wheel = "Wheel";
inline constexpr const char* BuyWheel = "BuyWheel";
inline constexpr const char* Sky = "Sky";
inline constexpr const char* BuySky = "BuySky";
inline constexpr const char* BackNumber = "BackNumber";
inline constexpr const char* R = "R";
inline constexpr const char* G = "G";
inline constexpr const char* B = "B";

// Consumables (integers, presence tested): repair kits and force fields in stock.
inline constexpr const char* Kit = "Kit";
inline constexpr const char* ForceField = "ForceField";

// Energy (integers): "Energy" is the units left (0..FullEnergy) to start races with; "Seconds"
// the service seconds earned toward the next unit; "LastSession" the service time (seconds) that
// "Seconds" was last brought up to.
inline constexpr const char* Energy = "Energy";
inline constexpr const char* Seconds = "Seconds";
inline constexpr const char* LastSession = "LastSession";

// Records and statistics (integers; "MinTime" presence tested): finished races, the best race
// time, the top speed in km/h, checkpoints passed, and rewarded adverts watched to the end.
inline constexpr const char* Races = "Races";
inline constexpr const char* MinTime = "MinTime";
inline constexpr const char* MaxSpeed = "MaxSpeed";
inline constexpr const char* Checkpoints = "Checkpoints";
inline constexpr const char* Views = "Views";

// Settings (integers; all but "Vibration" presence tested).
inline constexpr const char* Music = "Music";
inline constexpr const char* Sound = "Sound";
inline constexpr const char* Vibration = "Vibration";
inline constexpr const char* Language = "Language";
// Our own: 1 hides the ghost of the best race and its splits; absent (0) shows them.
inline constexpr const char* HideGhost = "HideGhost";

// Flow and prompts (integers; "Rating" presence tested): "Rating" is 1 once a rating was
// submitted, else how often the prompt was dismissed (2, 3, 4); "LoadScene" the loading picture
// shown next (0..2).
inline constexpr const char* Rating = "Rating";
inline constexpr const char* LoadScene = "LoadScene";
// Our own, beside the game's original keys: 1 once the first race's tips have been shown.
inline constexpr const char* FirstRaceTips = "FirstRaceTips";

// Families: a prefix and a decimal number without leading zeros.
inline constexpr const char* TextPrefix = "L_";          // strings, 0..TextCount-1
inline constexpr const char* AchievementPrefix = "A_";   // strings, 0..AchievementCount-1
inline constexpr const char* RewardPrefix = "Reward_";   // integers, presence tested
inline constexpr int TextCount = 44;
inline constexpr int AchievementCount = 11;

inline std::string textKey(int n) { return TextPrefix + std::to_string(n); }
inline std::string achievementKey(int n) { return AchievementPrefix + std::to_string(n); }
inline std::string rewardKey(int n) { return RewardPrefix + std::to_string(n); }

// First-run values, written by the menu's start-up for missing keys only.
inline constexpr int FirstRunMusic = 100;
inline constexpr int FirstRunSound = 100;
inline constexpr int FirstRunKit = 3;
inline constexpr int FirstRunForceField = 3;
// Energy after the first successful time query.
inline constexpr int FullEnergy = 5;

}  // namespace kart::saved
