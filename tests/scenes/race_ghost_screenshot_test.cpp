// The ghost of the best race drawn by the real GL renderer: a pale, see-through kart standing in
// front of the player's at the start, and nothing else on the screen changed by it.
#include <gtest/gtest.h>

#include "race/best_race.h"
#include "race/ghost_kart.h"
#include "screenshot_shot.h"

namespace kart {
namespace {

// The best race's kart stands ahead of the player's on the start line, a little to the right (clear
// of the countdown's digits), all race long.
void putGhostAhead(World& world, BestRace& best) {
  const Transform& kart = world.find("Kart")->transform();
  best.clock = 9000;
  best.poses.assign(20, GhostPose{kart.position() + kart.forward() * 4.5f + kart.right() * 1.8f, kart.rotation()});
  world.setService<BestRace>(&best);
  world.find("Ghost")->getComponent<GhostKart>()->start();  // it looks for the best race on its first frame
}

TEST(RaceGhostScreenshot, TheGhostIsAPaleSeeThroughKartAheadOfThePlayers) {
  BestRace best;
  const Shot plain = shoot("race_no_ghost", nullptr, nullptr, 40, kRaceScene);
  SHOOT_OR_SKIP(plain);
  const Shot ghost = shoot("race_ghost", nullptr, [&best](World& w) { putGhostAhead(w, best); }, 40, kRaceScene);
  SHOOT_OR_SKIP(ghost);
  // Pixels the ghost made bluer, and whether they still show what lies behind it.
  int bluer = 0, showThrough = 0, elsewhere = 0;
  for (int y = 0; y < 720; y += 2)
    for (int x = 0; x < 1280; x += 2) {
      const Rgb a = ghost.at({x, y}), b = plain.at({x, y});
      const bool changed = (a.b - a.r) - (b.b - b.r) > 10;
      if (!changed) continue;
      ++bluer;
      showThrough += std::abs(a.r - b.r) < 150 && a.r != 255;
      elsewhere += x < 320 || x > 960 || y < 200;
    }
  EXPECT_GT(bluer, 300) << "the ghost is on the screen, in front of the player's kart";
  EXPECT_GT(showThrough, bluer * 9 / 10) << "see-through: what lies behind it still shows";
  EXPECT_LT(elsewhere, bluer / 20) << "only where it stands";
}

}  // namespace
}  // namespace kart
