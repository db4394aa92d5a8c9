// Checkpoints and laps: order, send-back, coins, laps, the finish records and the last-lap banner.
#include "race_fixture.h"

namespace kart::test {
namespace {

// Builds the kart and a course of fifteen checkpoints, where 0 is the start and finish line. Tests
// enter checkpoints directly, so no driving is needed.
class RaceCheckpoints : public RaceTest {
 protected:
  void SetUp() override {
    buildKart({-5, 0.5f, 0});
    buildCheckpoints();
  }
  // The line comes last, since entering 0 counts as a lap only once 14 has been passed.
  void lap() {
    for (int n = 1; n <= 14; ++n) enterCheckpoint(n);
    enterCheckpoint(0);
  }
  // Checkpoints (x / 20) at which markers stand; open ones are not yet passed (not green).
  std::vector<int> markers(bool openOnly) {
    std::vector<int> at;
    for (std::size_t r = 0; r < world.rootCount(); ++r) {
      SceneObject& o = world.root(r);
      // A removed marker can still be listed among the roots, so it is skipped here.
      if (o.name() != "Marker" || o.isRemoved()) continue;
      if (openOnly && o.getComponent<SpriteRenderer>()->color == kPassed) continue;
      // Rounds instead of truncating, so a position a hair below a multiple of 20 still gives the
      // right checkpoint.
      at.push_back(static_cast<int>(std::lround(o.transform().position().x / 20)));
    }
    return at;
  }
  std::vector<int> openMarkers() { return markers(true); }
  std::vector<int> allMarkers() { return markers(false); }
  SceneObject* marker() {
    for (std::size_t r = 0; r < world.rootCount(); ++r)
      if (world.root(r).name() == "Marker" && !world.root(r).isRemoved()) return &world.root(r);
    return nullptr;
  }
  static constexpr Color kPassed{0, 1, 0, 0.3f};
};

TEST_F(RaceCheckpoints, CreationResetsTheRaceProgressAndMarksCheckpointOne) {
  // Stale values from an earlier race, which creating the controller must clear.
  race->circles = 3;
  race->actingCheckpoint = 9;
  world.add(std::make_unique<SceneObject>("Course")).addComponent<CheckpointsController>();
  EXPECT_EQ(race->circles, 0);
  EXPECT_EQ(race->actingCheckpoint, 0);

  SceneObject* m = marker();
  ASSERT_NE(m, nullptr);
  const Transform& one = checkpointObject(1).transform();
  EXPECT_EQ(m->transform().position(), Vec3(one.position().x, 5, one.position().z)) << "always at height 5";
  EXPECT_LT(angleBetween(m->transform().rotation(), one.rotation()), 0.01f);
}

TEST_F(RaceCheckpoints, EachCheckpointInOrderPaysACoinAndMovesTheMarker) {
  // The lifetime total starts at 100 and the race's own money at nothing, so the two counters
  // cannot be mistaken for each other: they end at 113 and 13.
  store.setInt(saved::Checkpoints, 100);
  for (int n = 1; n <= 13; ++n) {
    enterCheckpoint(n);
    EXPECT_EQ(race->actingCheckpoint, n);
    EXPECT_EQ(store.getInt(saved::MoneyPlay), n);
    step();
    EXPECT_EQ(openMarkers(), std::vector<int>{n + 1}) << "after " << n;
  }
  EXPECT_EQ(store.getInt(saved::Checkpoints), 113);
  EXPECT_EQ(checkpointSound->plays(), 13);
  EXPECT_TRUE(coinAnim->activeSelf());

  SceneObject* last = marker();
  enterCheckpoint(14);
  EXPECT_EQ(store.getInt(saved::MoneyPlay), 13) << "the last checkpoint pays nothing";
  EXPECT_EQ(last->getComponent<SpriteRenderer>()->color, kPassed);
  // Steps are 0.02 s long, so 49 of them make 0.98 s and the next completes the second.
  step(49);
  EXPECT_EQ(allMarkers(), std::vector<int>{14}) << "the passed marker stays green for a second";
  step(1);
  EXPECT_TRUE(allMarkers().empty()) << "the finish line is unmarked";
}

TEST_F(RaceCheckpoints, EnteringTheSameCheckpointAgainDoesNothing) {
  // Crossing the start line with nothing passed yet matches the current checkpoint, so it earns no
  // coin and causes no send-back.
  enterCheckpoint(0);
  enterCheckpoint(1);
  enterCheckpoint(1);
  EXPECT_EQ(store.getInt(saved::MoneyPlay), 1);
  EXPECT_EQ(checkpointSound->plays(), 1);
  EXPECT_EQ(rig.body->transform().position(), Vec3(-5, 0.5f, 0)) << "no teleport";
}

TEST_F(RaceCheckpoints, OutOfOrderSendsTheKartBackToTheLastOneInOrder) {
  // Covers skipping ahead, going back, and reaching the line too early. With 13 passed, entering 0
  // sends the kart to 13 and does not count a lap.
  struct Case {
    int passed;   // checkpoints passed in order this lap
    int entered;  // the one entered now
  } cases[] = {{0, 2}, {0, 14}, {5, 3}, {5, 9}, {13, 0}, {14, 12}};
  for (const Case& c : cases) {
    race->actingCheckpoint = static_cast<std::uint8_t>(c.passed);
    rig.body->transform().setPosition({-50, 3, -50});
    // Gives the kart speed to lose; if it were kept, the kart would drive on from the checkpoint
    // it was sent back to.
    rig.rb->setVelocity({10, 0, 0});
    const int money = store.getInt(saved::MoneyPlay);
    enterCheckpoint(c.entered);
    const Transform& back = checkpointObject(c.passed).transform();
    EXPECT_LT(glm::distance(rig.body->transform().position(), back.position()), 1e-4f) << c.passed << "/" << c.entered;
    EXPECT_LT(angleBetween(rig.body->transform().rotation(), back.rotation()), 0.01f);
    EXPECT_EQ(rig.rb->velocity(), Vec3(0.0f));
    EXPECT_EQ(race->nowCheckpoint, c.entered) << "kept until the kart arrives";
    EXPECT_EQ(race->actingCheckpoint, c.passed);
    EXPECT_EQ(store.getInt(saved::MoneyPlay), money);
    // The teleport puts the kart inside the last checkpoint passed. That one equals
    // actingCheckpoint, so the entry pays nothing and progress stays as it was.
    enterCheckpoint(c.passed);  // the arrival
    EXPECT_EQ(store.getInt(saved::MoneyPlay), money) << "arriving is not a new pass";
    EXPECT_EQ(race->actingCheckpoint, c.passed);
  }
}

TEST_F(RaceCheckpoints, LapsRefreshCoinsAndConfettiAndTheFinishRecordsTheRace) {
  store.setInt(saved::Races, 4);
  store.setInt(saved::Diamond, 10);
  lap();
  EXPECT_EQ(race->circles, 1);
  EXPECT_EQ(lapText->text, "2/3");
  EXPECT_EQ(race->actingCheckpoint, 0);
  // Thirteen coins for checkpoints 1 to 13 and one for completing the lap. Checkpoint 14 pays
  // nothing.
  EXPECT_EQ(store.getInt(saved::MoneyPlay), 14);
  EXPECT_EQ(confetti->plays(), 1);
  EXPECT_EQ(finishSound->plays(), 1);
  EXPECT_EQ(coinSetsBuilt, 2);
  step();
  EXPECT_EQ(openMarkers(), std::vector<int>{1});
  int coinSets = 0;
  for (std::size_t r = 0; r < world.rootCount(); ++r) coinSets += world.root(r).name() == "Coins(Clone)";
  EXPECT_EQ(coinSets, 1) << "the old set is replaced under the same name";

  lap();
  EXPECT_EQ(lapText->text, "3/3");
  EXPECT_EQ(store.getInt(saved::MoneyPlay), 28);
  EXPECT_FALSE(race->isWin);

  // 4799 steps of 0.02 s are 95.98 s, which is stored as 95 because the fraction is dropped.
  race->time = 4799;
  lap();
  EXPECT_EQ(race->circles, 3);
  EXPECT_EQ(lapText->text, "3/3") << "not changed at the finish";
  // The second lap brought the total to 28. The last adds 13 for its checkpoints and none for the
  // finish.
  EXPECT_EQ(store.getInt(saved::MoneyPlay), 41);
  EXPECT_EQ(store.getInt(saved::Checkpoints), 41);
  EXPECT_EQ(store.getInt(saved::Races), 5);
  EXPECT_EQ(store.getInt(saved::Diamond), 11);
  EXPECT_EQ(store.getInt(saved::MinTime), 95);
  EXPECT_TRUE(race->isWin);
  EXPECT_TRUE(rig.panelResults->activeSelf());
  EXPECT_EQ(confetti->plays(), 2);
  EXPECT_EQ(coinSetsBuilt, 3);
  step(60);
  EXPECT_TRUE(allMarkers().empty());
}

TEST_F(RaceCheckpoints, TheBestTimeIsWholeSecondsAndOnlyAStrictlyBetterOneReplacesIt) {
  // A missing record differs from a stored 0. With none, even 180000 s is accepted, while a stored
  // 0 stands against a race of 50 steps, or 1 s. Equal times change nothing.
  struct Case {
    int stored;  // -1: none yet
    std::int32_t steps;
    int expected;
  } cases[] = {{-1, 4799, 95}, {-1, 9000000, 180000}, {100, 4799, 95}, {95, 4799, 95}, {94, 4799, 94}, {0, 50, 0}};
  for (const Case& c : cases) {
    store.deleteKey(saved::MinTime);
    if (c.stored >= 0) store.setInt(saved::MinTime, c.stored);
    // Two laps done and 14 passed, so the single entry below finishes the race.
    race->circles = 2;
    race->actingCheckpoint = 14;
    race->time = c.steps;
    enterCheckpoint(0);
    EXPECT_EQ(store.getInt(saved::MinTime), c.expected) << c.stored << " " << c.steps;
  }
}

TEST_F(RaceCheckpoints, TheLastLapBannerFallsInHoldsFadesAndGoesOnce) {
  lap();
  lap();
  // Tells whether the banner still exists. The plain banner pointer must not be read once the
  // object is gone, so the loop below tests this reference before each use.
  Ref<SceneObject> bannerObject(&banner->object());
  // The banner waits half a second: it is hidden after 24 steps and appears on the 25th.
  step(24);
  EXPECT_FALSE(banner->enabled());
  step(1);
  ASSERT_TRUE(banner->enabled());
  EXPECT_FLOAT_EQ(banner->color.r, 0.9f);
  EXPECT_FLOAT_EQ(banner->color.g, 1.0f);
  EXPECT_FLOAT_EQ(banner->color.b, 0.0f);
  EXPECT_LT(banner->color.a, 0.2f);
  const float y0 = bannerRect->anchoredPosition.y;
  step(5);
  EXPECT_NEAR(banner->color.a, 0.6f, 0.01f);
  EXPECT_LT(bannerRect->anchoredPosition.y, y0 - 20);
  float top = 0;
  // The limit of 400 steps, or 8 s, makes a banner that never leaves fail the test instead of
  // hanging it.
  for (int n = 0; n < 400 && bannerObject; ++n) {
    top = std::max(top, banner->color.a);
    step();
  }
  EXPECT_FALSE(bannerObject) << "removed after fading out";
  EXPECT_GE(top, 0.9f);
  lap();
  // Two seconds is well past the half-second delay, so a banner started at the finish would have
  // had time to begin.
  step(100);
  EXPECT_EQ(world.runningRoutines(), 0u) << "no banner at the finish";
}

}  // namespace
}  // namespace kart::test
