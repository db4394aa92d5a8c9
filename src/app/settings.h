#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/core/build_settings.h"

namespace kart {

// Where the build settings come from, weakest first: the settings file
// ($KART_SETTINGS, else $XDG_CONFIG_HOME/kart/settings.ini, else ~/.config/kart/settings.ini),
// then the environment (KART_SERVICE_URL, KART_ADS_GAME_ID, KART_ADS_TEST, KART_STORE_PAGE,
// KART_MAKER_PAGE, KART_STORE), then flags (--service, --store). The game and `kart store` both
// take the store's path from here.
//
// The file holds `key = value` lines; a line whose first character (after blanks) is '#' or ';'
// is a comment, and a '#' anywhere else belongs to the value. Keys: service_url, ads_game_id,
// ads_test (true/false), store_page, maker_page, store_path; any other is a warning naming the
// line, and the rest of the file still counts.
struct LoadedSettings {
  BuildSettings build;
  std::string storePath;              // always set: the default store path when nothing names one
  std::vector<std::string> warnings;  // lines that were not understood, for the log
};

using EnvLookup = std::function<const char*(const char* name)>;

std::string settingsFilePath(const EnvLookup& env);
// Applies the text of a settings file over `into`; fileName names it in the warnings.
void parseSettingsText(const std::string& text, LoadedSettings& into, const std::string& fileName = {});
// The app's own folder where the system gives one (Android), else $XDG_DATA_HOME/kart/store.db,
// else ~/.local/share/kart/store.db, else ./kart/store.db. The settings file is found the same
// way (after $KART_SETTINGS).
std::string defaultStorePath(const EnvLookup& env);
LoadedSettings loadSettings(const Options& options, const EnvLookup& env);

}  // namespace kart
