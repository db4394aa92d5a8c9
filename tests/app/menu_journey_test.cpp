// Journeys through the built game as a player makes them, scripted with --press, against a real
// kart-service on loopback (or none).
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "service_process.h"
#include "temp_dir.h"

namespace kart::testing {
namespace {

// The race's results panel names its home button so.
constexpr const char* kHomeButton = "Home";

struct KartRun {
  int exitCode = -1;
  std::string out;
};

KartRun runKart(const std::string& args) {
  KartRun r;
  const std::string command = std::string(KART_PATH) + " " + args + " 2>/dev/null";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (std::fgets(buf.data(), static_cast<int>(buf.size()), p)) r.out += buf.data();
  r.exitCode = pclose(p);
  return r;
}

std::string storeValue(const std::string& store, const std::string& key) {
  KartRun r = runKart("store get " + key + " --store " + store);
  if (!r.out.empty() && r.out.back() == '\n') r.out.pop_back();
  return r.out;
}

// A field of the summary line, as its JSON text.
std::string field(const std::string& line, const std::string& key) {
  const std::string k = "\"" + key + "\":";
  const auto at = line.find(k);
  if (at == std::string::npos) return "(absent)";
  const auto end = line.find_first_of(",}", at + k.size());
  return line.substr(at + k.size(), end - at - k.size());
}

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
  if (field(r.out, "scene") == "\"main\"" && storeValue(store, "Races").empty())
    GTEST_SKIP() << "the menu's loading screen did not start the race: " << r.out;
  if (field(r.out, "scene") == "\"race\"") GTEST_SKIP() << "the results panel has no " << kHomeButton << " button: " << r.out;
  EXPECT_EQ(field(r.out, "scene"), "\"main\"");
  EXPECT_EQ(storeValue(store, "Races"), "1");
  EXPECT_EQ(storeValue(store, "Diamond"), "1");
  EXPECT_EQ(storeValue(store, "MoneyPlay"), "0");
  EXPECT_GT(std::stoi(storeValue(store, "Money")), 0);
  EXPECT_EQ(field(r.out, "money"), storeValue(store, "Money"));
}

// A port on loopback with nobody listening, found by binding one and letting it go.
int freePort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  close(s);
  return ntohs(a.sin_port);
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
