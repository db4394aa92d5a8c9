// Journeys through the built game as a player makes them, scripted with --press, against a real
// kart-service on loopback (or none).
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kart_run.h"
#include "service_process.h"
#include "temp_dir.h"

namespace kart::testing {
namespace {

// The race's results panel names its home button so.
constexpr const char* kHomeButton = "Home";

using process::freePort;
using process::KartRun;
using process::storeValue;

KartRun runKart(const std::string& args, const std::string& env = "") { return process::runKart(args, env); }
std::string field(const std::string& line, const std::string& key) { return process::jsonField(line, key); }

class MenuJourney : public ::testing::Test {
 protected:
  void SetUp() override {
    service = ServiceProcess::start(dir.file("service.db"), dir.file("service.log"));
    ASSERT_NE(service, nullptr);
    url = "http://127.0.0.1:" + std::to_string(service->port()) + "/";
    store = dir.file("store.db");
  }
  TempDir dir;
  std::unique_ptr<ServiceProcess> service;
  std::string url, store;
};

TEST_F(MenuJourney, MenuStartsAndTheTimeQueryFillsTheEnergy) {
  KartRun r = runKart("--scene main --headless --seconds 5 --store " + store + " --service " + url);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(field(r.out, "scene"), "\"main\"");
  EXPECT_EQ(field(r.out, "energy"), "5");
  EXPECT_EQ(field(r.out, "can_play"), "true");
  EXPECT_EQ(field(r.out, "money"), "0");
  EXPECT_EQ(field(r.out, "language"), "0");
  EXPECT_EQ(storeValue(store, "Kit"), "3");
}

TEST_F(MenuJourney, PlayRaceResultsHomeCreditsTheRace) {
  KartRun r = runKart("--headless --seconds 400 --autopilot --press Play@2 --press " + std::string(kHomeButton) + " --store " + store +
                  " --service " + url);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(storeValue(store, "Energy"), "4") << "Play took one unit";
  EXPECT_EQ(storeValue(store, "LoadScene"), "1") << "the race was loaded behind the loading screen";
  EXPECT_EQ(field(r.out, "scene"), "\"main\"");
  EXPECT_EQ(storeValue(store, "Races"), "1");
  EXPECT_EQ(storeValue(store, "Diamond"), "1");
  EXPECT_EQ(storeValue(store, "MoneyPlay"), "0");
  EXPECT_GT(std::stoi(storeValue(store, "Money")), 0);
  EXPECT_EQ(field(r.out, "money"), storeValue(store, "Money"));
}


TEST(MenuOffline, NoServiceRefusesPlayAndKeepsTheEnergyKeys) {
  TempDir dir;
  const std::string store = dir.file("store.db");
  ASSERT_EQ(runKart("store set Energy int 3 --store " + store).exitCode, 0);
  const std::string url = "http://127.0.0.1:" + std::to_string(freePort()) + "/";
  KartRun r = runKart("--headless --seconds 4 --press Play@2 --store " + store + " --service " + url);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(field(r.out, "scene"), "\"main\"");
  EXPECT_EQ(field(r.out, "can_play"), "false");
  EXPECT_EQ(storeValue(store, "Energy"), "3");
  EXPECT_EQ(storeValue(store, "Seconds"), "");
  EXPECT_EQ(storeValue(store, "LastSession"), "");
}

// Replay from the results: the loading screen passes through the menu (its start-up runs, no energy
// is taken) and starts the race again; the first race's coins wait in "MoneyPlay" for the next
// count-up.
TEST_F(MenuJourney, ReplayFromTheResultsGoesThroughTheLoadingScreenIntoANewRace) {
  KartRun r = runKart("--headless --seconds 200 --autopilot --press Play@2 --press Replay --store " + store + " --service " + url);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(field(r.out, "scene"), "\"race\"");
  EXPECT_EQ(field(r.out, "finished"), "false") << "a new race is running";
  EXPECT_EQ(storeValue(store, "LoadScene"), "2") << "the loading screen showed for Play and for Replay";
  EXPECT_EQ(storeValue(store, "Races"), "1");
  EXPECT_EQ(storeValue(store, "Energy"), "4");
  EXPECT_GT(std::stoi(storeValue(store, "MoneyPlay")) + std::stoi(storeValue(store, "Money")), 0);
}

TEST_F(MenuJourney, ASecondRaceFromTheResultsReplaysToTheSameSummaryWithTheFirstAsItsGhost) {
  const std::string recording = dir.file("second.rec");
  KartRun r = runKart("--headless --seconds 200 --autopilot --press Play@2 --press Replay --store " + store + " --service " + url +
                      " --record " + recording);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  ASSERT_EQ(field(r.out, "scene"), "\"race\"");
  EXPECT_NE(field(r.out, "ghost_split"), "null") << "the first race, finished, is the second's ghost";
  EXPECT_NE(field(r.out, "best"), "null");
  // The second race began far into the run, after the menu, a race and the loading screen.
  KartRun replay = runKart("--headless --replay " + recording);
  EXPECT_EQ(replay.exitCode, 0);
  EXPECT_EQ(replay.out, r.out);
}

// The keys of `kart store dump`.
std::set<std::string> storeKeys(const std::string& store) {
  const std::string dump = runKart("store dump --store " + store).out;
  std::set<std::string> keys;
  // Each entry is "KEY":{"type":...
  const std::string marker = "\":{\"type\"";
  for (auto at = dump.find(marker); at != std::string::npos; at = dump.find(marker, at + 1)) {
    const auto open = dump.rfind('"', at - 1);
    if (open != std::string::npos) keys.insert(dump.substr(open + 1, at - open - 1));
  }
  return keys;
}

// The values a first start writes into a store that lacks them.
const std::set<std::string> kFirstRunKeys{"Language", "Music", "Sound", "ForceField", "Kit", "Money", "MoneyPlay"};

// A first run takes the system language from --language or LANG; a language the game does not
// have falls back to English and writes no texts.
TEST(MenuStart, FirstRunLanguageFromTheCommandLineOrTheEnvironment) {
  struct Case {
    const char* env;
    const char* args;
    const char* language;
    const char* play;  // the stored text of the Play label, empty for English
  } cases[] = {
      {"LANG=C", "--language 5", "5", "Spiel"},
      {"LANG=de_DE.UTF-8", "", "5", "Spiel"},
      {"LANG=ko_KR.UTF-8", "", "0", ""},
      {"LANG=ko_KR.UTF-8", "--language 0", "0", ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string store = dir.file("store.db");
    const std::string url = "http://127.0.0.1:" + std::to_string(freePort()) + "/";
    KartRun r = runKart(std::string("--scene main --headless --seconds 1 ") + c.args + " --store " + store + " --service " + url, c.env);
    ASSERT_EQ(r.exitCode, 0) << c.env << " " << c.args << ": " << r.out;
    EXPECT_EQ(field(r.out, "language"), c.language) << c.env << " " << c.args;
    EXPECT_EQ(storeValue(store, "Language"), c.language) << c.env << " " << c.args;
    EXPECT_EQ(storeValue(store, "L_0"), c.play) << c.env << " " << c.args;
    if (std::string(c.play).empty()) {
      EXPECT_EQ(storeKeys(store), kFirstRunKeys) << c.env << " " << c.args << ": no texts";
    }
  }
}

// Values that the game never writes: the start-up neither crashes nor "repairs" them in the
// store, and writes nothing but its own keys. Offline, so the energy keys stay as they were.
TEST(MenuStart, OutOfRangeStoreValuesStartTheMenuAndStayUntouched) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> stored;  // key, "int N" or "string S"
    std::vector<std::pair<std::string, std::string>> after;   // key, value after the start
    const char* language;                                     // in the summary line
  } cases[] = {
      {"negative energy", {{"Energy", "int -3"}}, {{"Energy", "-3"}}, "0"},
      {"a language the game does not have", {{"Language", "int 42"}, {"L_0", "string stale"}}, {{"Language", "42"}, {"L_0", ""}}, "42"},
      {"a kart the game does not have", {{"Kart", "int 7"}}, {{"Kart", "7"}}, "0"},
      // German with one text lost: the start writes the language's texts again.
      {"a missing text in German", {{"Language", "int 5"}, {"L_0", "string Spiel"}}, {{"Language", "5"}, {"L_1", "Optionen"}}, "5"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string store = dir.file("store.db");
    std::set<std::string> allowed = kFirstRunKeys;
    for (const auto& [key, value] : c.stored) {
      ASSERT_EQ(runKart("store set " + key + " " + value + " --store " + store).exitCode, 0) << c.what;
      allowed.insert(key);
    }
    const bool localized = c.language == std::string("5");
    const std::string url = "http://127.0.0.1:" + std::to_string(freePort()) + "/";
    KartRun r = runKart("--scene main --headless --seconds 1 --store " + store + " --service " + url);
    ASSERT_EQ(r.exitCode, 0) << c.what << ": " << r.out;
    EXPECT_EQ(field(r.out, "scene"), "\"main\"") << c.what;
    EXPECT_EQ(field(r.out, "language"), c.language) << c.what;
    EXPECT_EQ(field(r.out, "can_play"), "false") << c.what;
    for (const auto& [key, value] : c.after) EXPECT_EQ(storeValue(store, key), value) << c.what << ": " << key;
    for (const std::string& key : storeKeys(store)) {
      const bool text = key.rfind("L_", 0) == 0 || key.rfind("A_", 0) == 0;
      EXPECT_TRUE(allowed.count(key) || (localized && text)) << c.what << ": wrote " << key;
    }
  }
}

TEST(MenuOffline, AServiceThatNeverAnswersLeavesTheMenuRunning) {
  TempDir dir;
  // Accepts the connection and never answers.
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(s, 4), 0);
  socklen_t n = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/";
  const std::string store = dir.file("store.db");
  KartRun r = runKart("--headless --seconds 6 --press Play@3 --store " + store + " --service " + url);
  close(s);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(field(r.out, "frames"), "360") << "every frame ran";
  EXPECT_EQ(field(r.out, "can_play"), "false");
  EXPECT_EQ(storeValue(store, "Energy"), "");
}

}  // namespace
}  // namespace kart::testing
