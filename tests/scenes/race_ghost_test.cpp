// The ghost of the best race in the race scene: it drives the best race's poses without touching
// the race, and the splits at the checkpoints have the sign of the race against the best.
#include <gtest/gtest.h>

#include "platform/physics/collider.h"
#include "platform/render/render_components.h"
#include "race/best_race.h"
#include "race/ghost_kart.h"
#include "race/race_state.h"
#include "race_scene_fixture.h"
#include "saved/saved_keys.h"

namespace kart {
namespace {

// Checks the ghost kart and its checkpoint splits against a made-up best race whose results can be
// worked out by hand. The set-up records a straight drive along z, with poses 20 steps apart and
// two checkpoint clocks, and hands it to the world as a service. The scene tests then change the
// race's clock, its checkpoint count or the recorded poses directly and run a frame, in which the
// ghost picks up the change. The last test needs no scene and checks the interpolation alone.
class RaceGhost : public test::RaceSceneTest {
 protected:
  void SetUp() override {
    RaceSceneTest::SetUp();
    best.clock = 300;
    best.passClocks = {100, 200};
    best.poseEvery = 20;
    // Pose i lies at z = 10 * i for clock 20 * i, ending at z = 150 for clock 300, so along this
    // drive z is half the clock.
    for (int i = 0; i <= 15; ++i) best.poses.push_back({Vec3(0, 1, 10.0f * static_cast<float>(i)), identityRotation()});
    world.setService<BestRace>(&best);
  }
  void TearDown() override {
    // The world was given a pointer to this fixture's own record, so it is withdrawn before the
    // base class tears down.
    world.setService<BestRace>(nullptr);
    RaceSceneTest::TearDown();
  }
  GhostKart& ghost() { return *world.find("Ghost")->getComponent<GhostKart>(); }
  RaceState& race() { return *world.service<RaceState>(); }
  UiText& splitText() { return *ghost().split; }
  void pass(std::int32_t clock) {
    race().passClock = clock;
    ++race().checkpointsPassed;
    world.runFrame(1.0 / 60);
  }
  BestRace best;
};

TEST_F(RaceGhost, SplitsHaveTheSignOfTheRaceAgainstTheBest) {
  world.runFrame(1.0 / 60);
  EXPECT_FALSE(ghost().lastSplit);
  struct Case {
    std::int32_t clock;  // at the pass
    double split;
    const char* text;
    Color color;
  };
  // Checkpoint 1 of the best at 100 steps, checkpoint 2 at 200.
  const Case cases[] = {{38, -1.24, "-1.24", GhostKart::kAhead}, {240, 0.8, "+0.80", GhostKart::kBehind}};
  // A step counts 0.02 s: 38 - 100 = -62 steps gives -1.24 s, and 240 - 200 = 40 steps gives +0.80
  // s.
  for (const Case& c : cases) {
    pass(c.clock);
    ASSERT_TRUE(ghost().lastSplit);
    EXPECT_NEAR(*ghost().lastSplit, c.split, 1e-9);
    EXPECT_EQ(splitText().text, c.text);
    EXPECT_EQ(splitText().color.r, c.color.r);
  }
  // It stays for a moment, then goes; past the best's checkpoints no split is made.
  for (int f = 0; f < 60 * 3; ++f) world.runFrame(1.0 / 60);
  EXPECT_EQ(splitText().text, "");
  // A third pass has no entry in passClocks, so no text appears and lastSplit keeps the 0.8 of the
  // second.
  pass(260);
  EXPECT_EQ(splitText().text, "");
  EXPECT_NEAR(*ghost().lastSplit, 0.8, 1e-9);
}

TEST_F(RaceGhost, TheSettingHidesTheGhostAndItsSplitsButTheyAreStillMeasured) {
  store.setInt(saved::HideGhost, 1);
  world.runFrame(1.0 / 60);
  pass(38);
  EXPECT_FALSE(ghost().model->activeSelf());
  EXPECT_EQ(splitText().text, "");
  EXPECT_NEAR(*ghost().lastSplit, -1.24, 1e-9);
}

TEST_F(RaceGhost, TheGhostDrivesTheBestRacesPosesAndIsNoPartOfThePhysics) {
  world.runFrame(1.0 / 60);
  SceneObject& model = *ghost().model;
  ASSERT_TRUE(model.activeSelf()) << "at the start line before the clock runs";
  race().time = 30;  // between the poses at 20 and 40 steps
  world.runFrame(1.0 / 60);
  EXPECT_NEAR(model.transform().position().z, 15, 1e-4);
  // Clock 30 falls between poses 1 and 2, so both are moved to bring the ghost to the kart.
  best.poses[1].position = best.poses[2].position = world.find("Kart")->transform().position();
  world.runFrame(1.0 / 60);
  EXPECT_FALSE(model.activeSelf()) << "not drawn inside the player's kart";
  race().time = 301;  // past the best race's end
  world.runFrame(1.0 / 60);
  EXPECT_FALSE(model.activeSelf());
  int meshes = 0;
  model.forEachInTree([&](SceneObject& o) {
    EXPECT_FALSE(o.getComponent<Collider>()) << o.name();
    const BlobShadow* shadow = o.getComponent<BlobShadow>();
    EXPECT_FALSE(shadow && o.activeSelf()) << "no shadow: " << o.name();
    // rfind from position 0 can match only at the start, so this demands a prefix.
    EXPECT_NE(o.name().rfind("Ghost", 0), std::string::npos) << "the race finds the kart's parts by name, never the ghost's";
    for (const MeshRenderer* r : o.getComponents<MeshRenderer>()) {
      ++meshes;
      EXPECT_LT(r->material.color.a, 0.5f) << o.name();
    }
  });
  EXPECT_GT(meshes, 3);
}

TEST(BestRacePoses, BetweenPosesTheGhostFollowsACurveThroughThem) {
  BestRace b;
  b.poseEvery = 10;
  for (int i = 0; i < 5; ++i) b.poses.push_back({Vec3(static_cast<float>(i * i), 0, static_cast<float>(i)), identityRotation()});
  for (int i = 0; i < 5; ++i) EXPECT_EQ(b.poseAt(10.0 * i)->position, b.poses[static_cast<std::size_t>(i)].position);
  EXPECT_NEAR(b.poseAt(25)->position.z, 2.5f, 1e-5);
  // The chord from (4, 2) to (9, 3) has x = 6.5 at its middle, while the curve x = z * z has 6.25.
  EXPECT_LT(b.poseAt(25)->position.x, 6.5f) << "inside the bend, not on the chord";
  // Five poses 10 steps apart end at 40; outside 0 to 40, or with no poses, there is no pose to
  // give.
  EXPECT_FALSE(b.poseAt(40.5));
  EXPECT_FALSE(b.poseAt(-1));
  EXPECT_FALSE(BestRace{}.poseAt(0));
}

}  // namespace
}  // namespace kart
