#pragma once
// Every key the game keeps in the saved-data store, and the values the menu writes on first run.
// Types: see the comment of each group; a key is always used with the one type given here.
#include <string>

namespace kart::saved {

// Economy (integers).
inline constexpr const char* Money = "Money";
inline constexpr const char* MoneyPlay = "MoneyPlay";
inline constexpr const char* Diamond = "Diamond";

// Garage choices and ownership (integers); plate text (string, presence tested); plate colour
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

// Consumables (integers, presence tested).
inline constexpr const char* Kit = "Kit";
inline constexpr const char* ForceField = "ForceField";

// Energy (integers).
inline constexpr const char* Energy = "Energy";
inline constexpr const char* Seconds = "Seconds";
inline constexpr const char* LastSession = "LastSession";

// Records and statistics (integers; "MinTime" presence tested).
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

// Flow and prompts (integers; "Rating" presence tested).
inline constexpr const char* Rating = "Rating";
inline constexpr const char* LoadScene = "LoadScene";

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
