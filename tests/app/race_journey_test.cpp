// Journeys through a race with the built game, scripted with --press and the autopilots: a lost
// race replayed from its results, the back key pausing and resuming, and a press that never
// happens failing the run.
#include <gtest/gtest.h>

#include <string>

#include "kart_run.h"
#include "temp_dir.h"

namespace kart::testing {
namespace {

using process::jsonField;
using process::runKart;

class RaceJourney : public ::testing::Test {
 protected:
  std::string run(const std::string& args) {
    last = runKart("--headless --scene race --store " + dir.file("store.db") + " " + args, "");
    return last.out;
  }
  TempDir dir;
  process::KartRun last;
};

TEST_F(RaceJourney, ReplayAfterALostRaceWithASkippedVideoStartsTheRaceAgain) {
  // Lost on an empty tank after about 72 s of race clock; the replayed race then runs on.
  const std::string out = run("--autopilot=dry --ads skipped --press Replay --seconds 100");
  EXPECT_EQ(last.exitCode, 0) << out;
  EXPECT_EQ(jsonField(out, "result"), "\"running\"") << out;
  EXPECT_LT(std::stod(jsonField(out, "race_clock")), 40.0) << "a new race's clock: " << out;
}

TEST_F(RaceJourney, TheBackKeyPausesTheRaceAndAgainResumesIt) {
  // The clock starts 3 s in: paused at 6 s it stays at 3; resumed at 8 s it has run 7 s by 12 s.
  struct Case {
    const char* presses;
    double clock;
  };
  for (const Case& c : {Case{"--press back@6", 3.0}, Case{"--press back@6 --press back@8", 7.0},
                        Case{"--press back@6 --press Resume@8", 7.0}}) {
    const std::string out = run(std::string(c.presses) + " --seconds 12");
    EXPECT_EQ(last.exitCode, 0) << c.presses;
    EXPECT_NEAR(std::stod(jsonField(out, "race_clock")), c.clock, 0.05) << c.presses << ": " << out;
  }
}

TEST_F(RaceJourney, APressWhoseButtonNeverShowsFailsTheRun) {
  run("--frames 60 --press NoSuchButton");
  EXPECT_EQ(last.exitCode, 3);
  run("--frames 60 --press pause");
  EXPECT_EQ(last.exitCode, 0) << "a press that happened";
}

}  // namespace
}  // namespace kart::testing
