#pragma once
// The game's own ids, spelled once: scene build indices, the eight languages, and the names of the
// scene objects that components find by name or recognise in a contact. The scene builders give
// objects these names and the components look for them, so both sides read them from here.
// Store keys and their meanings are in saved/saved_keys.h.
#include <array>
#include <string_view>

namespace kart {

// Scene build indices, and the names the scenes are also loaded by (and `--scene` takes).
inline constexpr int kMenuScene = 0;
inline constexpr int kRaceScene = 1;
inline constexpr int kPlateScene = 2;
inline constexpr const char* kMenuSceneName = "main";
inline constexpr const char* kRaceSceneName = "race";
inline constexpr const char* kPlateSceneName = "plate";

// Languages by index (the store's "Language"): the names the system reports (what
// `InputState::systemLanguage` holds), and each language's name for itself, as the language panel
// shows it. Index 0, English, is the game's own; 1 to 7 have translated text tables.
inline constexpr int kLanguageCount = 8;
inline constexpr std::array<const char*, kLanguageCount> kLanguageNames = {"English", "Russian", "Chinese", "Japanese",
                                                                           "French",  "German",  "Italian", "Spanish"};
inline constexpr std::array<const char*, kLanguageCount> kLanguageOwnNames = {
    "English", "Русский", "中文", "日本語", "Français", "Deutsch", "Italiano", "Español"};
// The index of a name of `kLanguageNames`, or -1 for a language the game does not have.
inline int languageIndex(std::string_view systemLanguage) {
  for (int n = 0; n < kLanguageCount; ++n)
    if (systemLanguage == kLanguageNames[static_cast<std::size_t>(n)]) return n;
  return -1;
}

// Scene objects looked up by name (`World::find` finds only active ones) or by the name of the
// other object of a contact.
namespace names {
// Menu: the garage camera that carries the menu's StartCamera.
inline constexpr const char* kMainCamera = "Main Camera";
// The energy display's charge bar, which carries Energy.
inline constexpr const char* kCharge = "Charge";
// The menu's panels; the back key closes whichever is open.
inline constexpr const char* kPanelSettings = "PanelSettings";
inline constexpr const char* kPanelShop = "PanelShop";
inline constexpr const char* kPanelLanguage = "PanelLanguage";
inline constexpr const char* kPanelRemoveAndExit = "PanelRemoveAndExit";
inline constexpr const char* kPanelAchievements = "PanelAchievements";
// The report's input field.
inline constexpr const char* kReportField = "ReportField";
inline constexpr const char* kGhost = "Ghost";  // the best race's see-through kart (our own)
// The darkening backdrop behind a panel (menu) or the countdown (race).
inline constexpr const char* kBackdrop = "BG";
// The music player copied into the first scene; it survives scene loads.
inline constexpr const char* kMusicPlayer = "Music(Clone)";
// The kart's body mesh, and the prefix of its wheels "Wheel_1".."Wheel_4" (menu and race).
inline constexpr const char* kKartSkin = "KartSkin";
inline constexpr const char* kWheelPrefix = "Wheel_";

// Race: the kart's rigid body object and its hull collider share the name, so that contacts and
// look-ups both find "Kart".
inline constexpr const char* kKart = "Kart";
inline constexpr const char* kHealth = "Health";  // carries HealthController
inline constexpr const char* kCamera = "Camera";  // the follow camera
inline constexpr const char* kTerrain = "Terrain";
inline constexpr const char* kConfetti = "Confetti";       // shown on a finished lap
inline constexpr const char* kGasoline = "Gasoline";       // each canister entry
inline constexpr const char* kCoinsCopy = "Coins(Clone)";  // the coin row of the current lap
inline constexpr const char* kPauseButton = "pause";
inline constexpr const char* kPanelResults = "PanelResults";
inline constexpr const char* kPanelVideo = "PanelVideo";  // the revive offer
inline constexpr const char* kAds = "Ads";
// Objects the kart's and the camera's contact rules tell apart by name.
inline constexpr const char* kCoin = "Coin";            // each coin of a coin row
inline constexpr const char* kFloor = "Floor";          // the road: hitting it does no damage
inline constexpr const char* kHealthField = "HealthField";
inline constexpr const char* kTank = "TankCtrl";
inline constexpr const char* kBigWheel = "BigWheel";    // the big wheel prop and its turning part
inline constexpr const char* kWheelCol = "WheelCol";    // the volume that wakes the big wheels
}  // namespace names

}  // namespace kart
