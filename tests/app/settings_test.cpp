/*
 * Checks how settings are gathered from a file's text, the environment and the command-line
 * options, and which source wins when several give the same value. One test hands text straight to
 * parseSettingsText; the others go through loadSettings or settingsFilePath, whose variable
 * lookups are answered from a FakeEnv map. Files that a test needs are written to a temporary
 * folder and named through KART_SETTINGS.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/settings.h"
#include "temp_dir.h"

namespace kart {
namespace {

struct FakeEnv {
  std::map<std::string, std::string> vars;
  // The lambda keeps a pointer to this FakeEnv and hands out pointers into the map's own strings,
  // so the FakeEnv must outlive the lookup. An absent name gives nullptr, while a variable set to
  // an empty text gives "", which keeps the two cases apart.
  EnvLookup lookup() const {
    return [this](const char* name) -> const char* {
      auto it = vars.find(name);
      return it == vars.end() ? nullptr : it->second.c_str();
    };
  }
};

TEST(SettingsTest, OnlyWholeLinesAreCommentsAndUnknownKeysAreWarningsNamingTheLine) {
  LoadedSettings s;
  parseSettingsText(
      "# local set-up\n"
      "service_url = http://127.0.0.1:8080/#frag\n"
      "  ; an ini-style comment\n"
      "ads_game_id=1234567\n"
      "ads_test = false\n"
      "store_page = https://example.invalid/kart?a=1;b=2#top\n"
      "colour = blue\n"
      "no equals sign\n"
      "ads_test = maybe\n"
      "maker_page = https://example.invalid/maker # not a comment\n",
      s, "/home/ann/.config/kart/settings.ini");
  EXPECT_EQ(s.build.serviceUrl, "http://127.0.0.1:8080/#frag");
  EXPECT_EQ(s.build.adsGameId, "1234567");
  // The later "ads_test = maybe" is rejected with a warning and leaves the false from the fifth
  // line standing.
  EXPECT_FALSE(s.build.adsTestMode);
  EXPECT_EQ(s.build.storePage, "https://example.invalid/kart?a=1;b=2#top");
  EXPECT_EQ(s.build.makerPage, "https://example.invalid/maker # not a comment");
  ASSERT_EQ(s.warnings.size(), 3u);
  EXPECT_EQ(s.warnings[0], "/home/ann/.config/kart/settings.ini line 7: unknown key colour (ignored)");
  EXPECT_NE(s.warnings[1].find("line 8"), std::string::npos) << s.warnings[1];
  EXPECT_NE(s.warnings[2].find("line 9"), std::string::npos) << s.warnings[2];
}

TEST(SettingsTest, EnvironmentOverridesTheFileAndFlagsOverrideBoth) {
  const kart::testing::TempDir tmp;
  const std::filesystem::path& dir = tmp.path();
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before loadSettings reads it.
  std::ofstream(dir / "settings.ini") << "service_url = http://file/\nads_game_id = 1111111\nstore_path = /tmp/a.db\n";
  FakeEnv env;
  env.vars["KART_SETTINGS"] = (dir / "settings.ini").string();
  Options o;
  EXPECT_EQ(loadSettings(o, env.lookup()).build.serviceUrl, "http://file/");
  env.vars["KART_SERVICE_URL"] = "http://env/";
  env.vars["KART_ADS_GAME_ID"] = "2222222";
  auto s = loadSettings(o, env.lookup());
  EXPECT_EQ(s.build.serviceUrl, "http://env/");
  EXPECT_EQ(s.build.adsGameId, "2222222");
  EXPECT_EQ(s.storePath, "/tmp/a.db");
  o.serviceUrl = "http://flag/";
  o.storePath = "/tmp/b.db";
  s = loadSettings(o, env.lookup());
  EXPECT_EQ(s.build.serviceUrl, "http://flag/");
  EXPECT_EQ(s.storePath, "/tmp/b.db");
}

// The game and `kart store` both take the store's path from loadSettings.
TEST(SettingsTest, StorePathIsFlagThenEnvironmentThenFileThenDefault) {
  const kart::testing::TempDir tmp;
  const std::filesystem::path& dir = tmp.path();
  std::ofstream(dir / "with.ini") << "store_path = /file.db\n";
  std::ofstream(dir / "without.ini") << "service_url = http://file/\n";
  struct Case {
    const char* flag;
    const char* env;
    const char* file;
    const char* expected;
  };
  // Each of the first four rows takes away the strongest source left, so the next one must show
  // through. The last row checks that a flag needs neither of the others.
  for (const Case& c : {Case{"/flag.db", "/env.db", "with.ini", "/flag.db"},
                        Case{"", "/env.db", "with.ini", "/env.db"},
                        Case{"", "", "with.ini", "/file.db"},
                        Case{"", "", "without.ini", "/data/kart/store.db"},
                        Case{"/flag.db", "", "without.ini", "/flag.db"}}) {
    FakeEnv env;
    // With XDG_DATA_HOME at /data the default becomes /data/kart/store.db, the path expected in
    // the fourth row.
    env.vars["XDG_DATA_HOME"] = "/data";
    env.vars["KART_SETTINGS"] = (dir / c.file).string();
    // An empty column means the variable is not set at all, not that it is set to an empty text.
    if (*c.env) env.vars["KART_STORE"] = c.env;
    Options o;
    o.storePath = c.flag;
    EXPECT_EQ(loadSettings(o, env.lookup()).storePath, c.expected) << c.flag << " " << c.env << " " << c.file;
  }
}

TEST(SettingsTest, DefaultFileFollowsXdgThenHome) {
  FakeEnv env;
  env.vars["HOME"] = "/home/p";
  EXPECT_EQ(settingsFilePath(env.lookup()), "/home/p/.config/kart/settings.ini");
  // HOME stays set, so this shows XDG_CONFIG_HOME winning over it and not merely filling a gap.
  env.vars["XDG_CONFIG_HOME"] = "/cfg";
  EXPECT_EQ(settingsFilePath(env.lookup()), "/cfg/kart/settings.ini");
  // A missing file is no error: everything stays at its default.
  auto s = loadSettings(Options{}, env.lookup());
  EXPECT_EQ(s.storePath, "/home/p/.local/share/kart/store.db");
  EXPECT_TRUE(s.build.serviceUrl.empty());
  EXPECT_TRUE(s.warnings.empty());
}

}  // namespace
}  // namespace kart
