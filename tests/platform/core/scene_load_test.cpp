/*
 * Loads scenes from a registry and checks when the switch happens, what survives it and how
 * progress is reported. The fixture registers two scenes of three stages each, and every stage
 * adds one root with a probe, named after scene and stage, such as "main0" or "race2". It then
 * loads scene 0 and empties the log, so each test begins in a finished scene. A requested load
 * takes effect only as frames are run.
 */
#include <gtest/gtest.h>

#include "platform/core/scene_registry.h"
#include "platform/store/memory_store.h"
#include "probe.h"

namespace kart::test {
namespace {

struct SceneLoadTest : ::testing::Test {
  Log log;  // outlives the world, whose teardown still logs
  MemoryStore store;
  SceneRegistry registry;
  World world;
  SceneLoadTest() {
    world.setStore(&store);
    world.setSceneRegistry(&registry);
    for (auto [index, name] : {std::pair{0, "main"}, std::pair{1, "race"}}) {
      SceneRecipe r;
      r.name = name;
      for (int stage = 0; stage < 3; ++stage) {
        // Stages run when the scene is loaded, long after this loop has ended, so name and stage
        // are captured by value.
        r.stages.push_back([this, name = std::string(name), stage](SceneBuild& b) {
          b.root(name + std::to_string(stage)).addComponent<Probe>(log, name + std::to_string(stage), false);
        });
      }
      registry.add(index, std::move(r));
    }
    world.loadScene(0);
    world.flushSceneLoad();
    log.clear();
  }
};

TEST_F(SceneLoadTest, LoadAtOnceTakesEffectAtTheEndOfTheFrame) {
  struct Loader : Component {
    // Points at a local of the test, because a field of the loader could not be read after its
    // object is gone.
    bool* sawOldScene = nullptr;  // the loader itself goes with the old scene
    void update() override {
      // Asks for the load only while the first scene is active, so an update after the switch
      // would not request it again.
      if (world().activeSceneIndex() != 0) return;
      world().loadScene("race");
      *sawOldScene = world().find("main0") != nullptr && world().find("race0") == nullptr;
    }
  };
  bool sawOldScene = false;
  world.find("main0")->addComponent<Loader>().sawOldScene = &sawOldScene;
  world.runFrame(0.02);
  EXPECT_TRUE(sawOldScene);
  EXPECT_EQ(world.activeSceneIndex(), 1);
  EXPECT_EQ(world.activeSceneName(), "race");
  EXPECT_EQ(world.find("main0"), nullptr);
  EXPECT_NE(world.find("race2"), nullptr);
  EXPECT_EQ(count(log, "main0:destroy"), 1);
  EXPECT_EQ(count(log, "race1:awake"), 1);
}

TEST_F(SceneLoadTest, AsyncLoadBuildsOverSeveralFramesWithProgress) {
  auto load = world.loadSceneAsync(1);
  std::vector<float> progress;
  // The size limit ends the loop if the load never finishes; the check for three entries then
  // fails instead of the test hanging.
  while (!load->done && progress.size() < 10) {
    world.runFrame(0.02);
    progress.push_back(load->progress);
  }
  ASSERT_EQ(progress.size(), 3u);
  // One stage is built per frame, so the three stages give 1/3, 2/3 and 1.
  EXPECT_NEAR(progress[0], 1.0f / 3, 1e-6);
  EXPECT_EQ(progress[2], 1.0f);
  EXPECT_EQ(world.activeSceneIndex(), 1);
}

TEST_F(SceneLoadTest, SurvivingObjectsKeepLivingAcrossLoads) {
  SceneObject& music = world.createObject("Music(Clone)");
  music.addComponent<Probe>(log, "music", false);
  world.keepAcrossLoads(music);
  world.loadScene(1);
  world.runFrame(0.02);
  // A second load shows that the mark made by keepAcrossLoads() is not used up by the first.
  world.loadScene(0);
  world.runFrame(0.02);
  EXPECT_NE(world.find("Music(Clone)"), nullptr);
  EXPECT_EQ(count(log, "music:destroy"), 0);
  EXPECT_NE(world.find("main0"), nullptr);
}

TEST_F(SceneLoadTest, UnknownSceneIsRefusedAndNothingChanges) {
  EXPECT_FALSE(world.loadScene(7));
  EXPECT_FALSE(world.loadScene("nowhere"));
  // A refused load that had been queued all the same would take effect in this frame.
  world.runFrame(0.02);
  EXPECT_EQ(world.activeSceneIndex(), 0);
  // An unknown scene still yields a handle, already done, so a caller waiting on it does not wait
  // forever.
  EXPECT_TRUE(world.loadSceneAsync(9)->done);
}

}  // namespace
}  // namespace kart::test
