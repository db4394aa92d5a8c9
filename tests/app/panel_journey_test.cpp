// Journeys through the menu's panels and the plate scene in the built game, scripted with
// --press, --type and --drag, against a real kart-service on loopback (or none).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kart_run.h"
#include "service_process.h"
#include "temp_dir.h"

namespace kart::testing {
namespace {

using process::freePort;
using process::KartRun;
using process::storeValue;

// Single quotes for the shell, so that any text reaches kart as one argument.
std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

KartRun runKart(const std::string& args, const std::string& env = "LC_ALL= LC_MESSAGES= LANG=C") {
  return process::runKart(args, env);
}

void storeSet(const std::string& store, const std::string& key, const std::string& type, const std::string& value) {
  ASSERT_EQ(runKart("store set " + key + " " + type + " " + value + " --store " + store).exitCode, 0) << key;
}

// A field of the summary line: a string field unescaped (it may hold commas and quotes), anything
// else as its JSON text.
std::string field(const std::string& line, const std::string& key) {
  const std::string k = "\"" + key + "\":";
  auto at = line.find(k);
  if (at == std::string::npos) return "(absent)";
  at += k.size();
  if (line[at] != '"') return process::jsonField(line, key);
  std::string s;
  for (std::size_t i = at + 1; i < line.size() && line[i] != '"'; ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    s += line[i];
  }
  return s;
}

// Opens the report panel, types the text into its field and sends it.
std::string reportScript(const std::string& text) {
  return "--press Report@1 --press ReportField@1.5 --type " + quoted(text + "@2") + " --press Send@2.5";
}

TEST(ReportJourney, TheServiceListsTheExactTextAndThePanelCloses) {
  const std::string texts[] = {
      "The kart falls through the road after the bridge",
      "Grüße aus Köln: ça coûte 5 € — 日本語 🚗",
      "x'); DROP TABLE reports; -- \" OR 1=1",
  };
  for (const std::string& text : texts) {
    TempDir dir;
    auto service = ServiceProcess::start(dir.file("service.db"), dir.file("service.log"));
    ASSERT_NE(service, nullptr);
    const std::string url = "http://127.0.0.1:" + std::to_string(service->port()) + "/";
    // Headless game time runs far ahead of the wall clock: the long run leaves the service's
    // answer the wall time it needs under load.
    KartRun r = runKart("--headless --seconds 600 " + reportScript(text) + " --store " + dir.file("store.db") + " --service " + url);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(field(r.out, "popup"), "Report sent. Thanks for the help") << text;
    EXPECT_EQ(field(r.out, "report_text"), "null") << "the panel hid itself";
    ServiceProcess::Output listed = ServiceProcess::run({"reports", "--db", dir.file("service.db")});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    // One line, the text after the number and the time.
    EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 1) << listed.out;
    const auto tab = listed.out.rfind('\t');
    ASSERT_NE(tab, std::string::npos) << listed.out;
    EXPECT_EQ(listed.out.substr(tab + 1), text + "\n");
  }
}

TEST(ReportJourney, OfflineShowsTheErrorAndKeepsTheText) {
  TempDir dir;
  const std::string text = "Offline: the garage turns by itself ü";
  const std::string url = "http://127.0.0.1:" + std::to_string(freePort()) + "/";
  KartRun r = runKart("--headless --seconds 4 " + reportScript(text) + " --store " + dir.file("store.db") + " --service " + url);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(field(r.out, "popup"), "Internet connection error");
  EXPECT_EQ(field(r.out, "report_text"), text);
}

TEST(ResetJourney, ResetEmptiesTheStoreAndTheMenuStartsAgainInTheSystemLanguage) {
  TempDir dir;
  const std::string store = dir.file("store.db");
  storeSet(store, "Language", "int", "0");
  storeSet(store, "Money", "int", "900");
  storeSet(store, "Races", "int", "7");
  storeSet(store, "Reward_2", "int", "1");
  storeSet(store, "R", "float", "0.5");
  KartRun r = runKart("--headless --seconds 4 --press Options@1 --press Remove@1.5 --press Yes@2 --store " + store +
                          " --service http://127.0.0.1:" + std::to_string(freePort()) + "/",
                      "LC_ALL= LC_MESSAGES= LANG=de_DE.UTF-8");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(field(r.out, "scene"), "main");
  EXPECT_EQ(field(r.out, "language"), "5");
  EXPECT_EQ(storeValue(store, "Language"), "5");
  EXPECT_EQ(storeValue(store, "L_0"), "Spiel");
  EXPECT_EQ(storeValue(store, "Money"), "0");
  EXPECT_EQ(storeValue(store, "Music"), "100");
  EXPECT_EQ(storeValue(store, "Kit"), "3");
  for (const char* gone : {"Races", "Reward_2", "R"}) EXPECT_EQ(storeValue(store, gone), "") << gone;
}

TEST(QuitJourney, ExitAndYesEndTheRunCleanly) {
  TempDir dir;
  const std::string store = dir.file("store.db");
  KartRun r = runKart("--headless --seconds 30 --press Exit@1 --press Yes@1.5 --store " + store);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_LT(std::stod(field(r.out, "seconds")), 3) << "the game ended at the answer, not at the limit";
  EXPECT_EQ(storeValue(store, "Sound"), "100") << "what the menu wrote is on disk";
}

TEST(AchievementsJourney, CollectPaysExactlyTheListedRewardsOnce) {
  TempDir dir;
  const std::string store = dir.file("store.db");
  storeSet(store, "Language", "int", "0");
  storeSet(store, "Money", "int", "100");
  // Race coins still counting up when collect is pressed: both end up in "Money".
  storeSet(store, "MoneyPlay", "int", "37");
  storeSet(store, "MaxSpeed", "int", "95");    // row 0: 100
  storeSet(store, "MinTime", "int", "250");    // row 1: 150
  storeSet(store, "Races", "int", "12");       // rows 2, 3: 100 + 200
  storeSet(store, "Checkpoints", "int", "500");  // rows 8, 9: 500 + 1000
  storeSet(store, "Views", "int", "4");        // row 5 not reached
  const std::string args = " --store " + store + " --service http://127.0.0.1:" + std::to_string(freePort()) + "/";
  KartRun r = runKart("--headless --seconds 45 --press Achievements@0.25 --press Collect@0.4" + args);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(storeValue(store, "Money"), std::to_string(100 + 37 + 2050));
  EXPECT_EQ(storeValue(store, "MoneyPlay"), "0");
  for (int n : {0, 1, 2, 3, 8, 9}) EXPECT_EQ(storeValue(store, "Reward_" + std::to_string(n)), "1") << n;
  for (int n : {4, 5, 6, 7, 10}) EXPECT_EQ(storeValue(store, "Reward_" + std::to_string(n)), "") << n;

  r = runKart("--headless --seconds 3 --press Achievements@0.5 --press Collect@1.5" + args);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(storeValue(store, "Money"), std::to_string(100 + 37 + 2050)) << "a second collect pays nothing";
}

TEST(AnswerJourney, PressesThatWouldOtherwiseLeaveNothingOnScreenSaySoInThePopup) {
  TempDir dir;
  // No settings file: neither the maker's page nor the store page is set.
  const std::string env = "LC_ALL= LC_MESSAGES= LANG=C KART_SETTINGS=" + dir.file("none.ini");
  struct Case {
    const char* what;
    std::string presses;
    std::string language;  // --language of the first run
    std::string popup;
  } cases[] = {
      {"More games, Yes", "--press Games@1 --press Yes@1.5", "0", "The page could not be opened"},
      {"five stars, Submit", "--press Star4@1 --press Submit@1.5", "0", "The page could not be opened"},
      {"Collect with nothing reached", "--press Achievements@1 --press Collect@2", "5", "Noch keine Belohnungen zum Abholen"},
  };
  for (const Case& c : cases) {
    const std::string store = dir.file(std::string("store_") + c.language + c.presses.substr(8, 4) + ".db");
    if (c.presses.find("Star4") != std::string::npos) storeSet(store, "Races", "int", "1");  // the rating prompt shows
    KartRun r = runKart("--headless --seconds 3 " + c.presses + " --language " + c.language + " --store " + store, env);
    ASSERT_EQ(r.exitCode, 0) << c.what << r.out;
    EXPECT_EQ(field(r.out, "popup"), c.popup) << c.what;
    EXPECT_EQ(field(r.out, "money"), "0") << c.what;
  }
}

TEST(PlateJourney, AColourPickedByDraggingReachesTheStoreAndThePlatesOfTheMenuAndTheRace) {
  TempDir dir;
  const std::string store = dir.file("store.db");
  // The ring from its top to its right-hand side (hue 90 degrees), then the triangle from its
  // centre to the hue corner; save returns to the menu. The picker's centre is at (425, 360), in
  // the room left of the values panel.
  KartRun r = runKart("--headless --scene plate --seconds 5 --drag 425,540-605,360@1 --drag 425,360-425,450@2 --press Save@3 --store " +
                      store);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  ASSERT_EQ(field(r.out, "scene"), "main");
  const double red = std::stod(storeValue(store, "R")), green = std::stod(storeValue(store, "G")), blue = std::stod(storeValue(store, "B"));
  EXPECT_NEAR(red, 0.5, 0.03);
  EXPECT_NEAR(green, 1, 0.03);
  EXPECT_NEAR(blue, 0, 0.03);
  char expected[64];
  std::snprintf(expected, sizeof expected, "%.3f,%.3f,%.3f,0.800", red, green, blue);
  EXPECT_EQ(field(r.out, "plate"), expected);

  // Back without saving keeps the colour.
  r = runKart("--headless --scene plate --seconds 4 --drag 425,540-425,545@1 --press Back@2 --store " + store);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(field(r.out, "plate"), expected);

  // The race's kart carries the same plate.
  r = runKart("--headless --scene race --frames 5 --store " + store);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  ASSERT_EQ(field(r.out, "scene"), "race");
  EXPECT_EQ(field(r.out, "plate"), expected);
}

}  // namespace
}  // namespace kart::testing
