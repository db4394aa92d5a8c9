/*
 * Gathers the program's settings from three places, each overriding the one before: the settings
 * file, environment variables, then command options. loadSettings runs the whole sequence, using
 * settingsFilePath to find the file and parseSettingsText to read it into the same LoadedSettings
 * that the later steps write over. Text that is not understood becomes a warning, and loading goes
 * on. The environment is reached only through the EnvLookup passed in.
 */
#include "app/settings.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/window/app_storage.h"

namespace kart {

namespace {

// Strips '\r' as well, which getline leaves at the end of a line in a file with CRLF endings.
std::string trim(const std::string& s) {
  const char* ws = " \t\r";
  std::size_t b = s.find_first_not_of(ws);
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// Leaves out untouched when the word is not known, so the earlier setting stands. Case matters:
// "True" is refused.
bool parseFlag(const std::string& v, bool& out) {
  if (v == "true" || v == "1" || v == "yes" || v == "on") return out = true, true;
  if (v == "false" || v == "0" || v == "no" || v == "off") return out = false, true;
  return false;
}

}  // namespace

// The first place that is set wins, and an empty variable counts as unset. With only HOME=/h the
// result is /h/.config/kart/settings.ini; with nothing set it is empty, and no file is read.
std::string settingsFilePath(const EnvLookup& env) {
  if (const char* p = env("KART_SETTINGS"); p && *p) return p;
  if (std::string app = appStorageDirectory(); !app.empty()) return (std::filesystem::path(app) / "settings.ini").string();
  std::filesystem::path base;
  if (const char* x = env("XDG_CONFIG_HOME"); x && *x) base = x;
  else if (const char* h = env("HOME"); h && *h) base = std::filesystem::path(h) / ".config";
  else return "";
  return (base / "kart" / "settings.ini").string();
}

// Overwrites fields in into as it goes, so the last of several lines with the same key wins.
void parseSettingsText(const std::string& text, LoadedSettings& into, const std::string& fileName) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  const std::string where = (fileName.empty() ? std::string("settings") : fileName) + " line ";
  while (std::getline(in, line)) {
    ++number;
    // Only a whole line is a comment: a value keeps its '#' (a URL's fragment) and its ';'.
    std::string content = trim(line);
    if (content.empty() || content[0] == '#' || content[0] == ';') continue;
    // Splits at the first '=' only, so a value may contain more of them: "store_page = a=b" gives
    // "a=b".
    std::size_t eq = content.find('=');
    if (eq == std::string::npos) {
      into.warnings.push_back(where + std::to_string(number) + " is not key = value: " + content);
      continue;
    }
    std::string key = trim(content.substr(0, eq));
    std::string value = trim(content.substr(eq + 1));
    if (key == "service_url") into.build.serviceUrl = value;
    else if (key == "ads_game_id") into.build.adsGameId = value;
    else if (key == "store_page") into.build.storePage = value;
    else if (key == "maker_page") into.build.makerPage = value;
    else if (key == "store_path") into.storePath = value;
    else if (key == "ads_test") {
      if (!parseFlag(value, into.build.adsTestMode))
        into.warnings.push_back(where + std::to_string(number) + ": ads_test must be true or false, not " + value);
    } else {
      into.warnings.push_back(where + std::to_string(number) + ": unknown key " + key + " (ignored)");
    }
  }
}

// Never empty: with no directory to be had, it falls back to the current one.
std::string defaultStorePath(const EnvLookup& env) {
  if (std::string app = appStorageDirectory(); !app.empty()) return (std::filesystem::path(app) / "store.db").string();
  std::filesystem::path base;
  if (const char* x = env("XDG_DATA_HOME"); x && *x) base = x;
  else if (const char* h = env("HOME"); h && *h) base = std::filesystem::path(h) / ".local" / "share";
  else base = ".";
  return (base / "kart" / "store.db").string();
}

LoadedSettings loadSettings(const Options& options, const EnvLookup& env) {
  LoadedSettings s;
  std::string path = settingsFilePath(env);
  if (!path.empty()) {
    std::ifstream f(path);
    // A file that cannot be opened is no error and gives no warning; the defaults stay.
    if (f) {
      std::stringstream text;
      text << f.rdbuf();
      parseSettingsText(text.str(), s, path);
    }
  }
  // An empty variable is skipped, so it cannot clear a value from the file.
  auto fromEnv = [&](const char* name, std::string& out) {
    if (const char* v = env(name); v && *v) out = v;
  };
  fromEnv("KART_SERVICE_URL", s.build.serviceUrl);
  fromEnv("KART_ADS_GAME_ID", s.build.adsGameId);
  fromEnv("KART_STORE_PAGE", s.build.storePage);
  fromEnv("KART_MAKER_PAGE", s.build.makerPage);
  fromEnv("KART_STORE", s.storePath);
  // The test also does the work: parseFlag stores the flag when it understands it, and the warning
  // is for when it does not.
  if (const char* v = env("KART_ADS_TEST"); v && *v && !parseFlag(v, s.build.adsTestMode))
    s.warnings.push_back(std::string("KART_ADS_TEST not understood: ") + v);
  if (!options.serviceUrl.empty()) s.build.serviceUrl = options.serviceUrl;
  if (!options.storePath.empty()) s.storePath = options.storePath;
  // Comes last, so the default is used only when file, environment and options all left the path
  // empty.
  if (s.storePath.empty()) s.storePath = defaultStorePath(env);
  return s;
}

}  // namespace kart
