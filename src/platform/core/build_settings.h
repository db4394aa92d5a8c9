#pragma once
#include <string>

namespace kart {

// Settings of the build, from the settings file, the environment and flags; never built in.
// Components reach them as a world service: world().service<BuildSettings>().
struct BuildSettings {
  std::string serviceUrl;  // the game's web service; empty = offline
  std::string adsGameId;   // seven decimal digits
  bool adsTestMode = true;
  std::string storePage;   // the game's page in the app store
  std::string makerPage;   // the maker's other games
};

}  // namespace kart
