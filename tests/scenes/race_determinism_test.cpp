// Two whole autopilot races in one process: each world keeps its own race, and the same build
// with the same inputs drives the same race, step for step; and the race they drive is the one
// pinned here, so a change that alters every race shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/store/memory_store.h"
#include "race/health_controller.h"
#include "race/kart_controller.h"
#include "race/race_state.h"
#include "saved/game_ids.h"
#include "saved/saved_keys.h"
#include "scenes/race_scene.h"
#include "scenes/scene_catalog.h"

namespace kart {
namespace {

// The whole autopilot race, hashed (see RaceWorld::raceHash). A change to the kart's handling, the
// course, the autopilot, the physics set-up or the Bullet package changes it; when that change is
// meant, run this test, check that the race still ends as it should (the summary of
// `kart --headless --scene race --autopilot` shows how), and paste the value the failure prints.
// The hash depends on the floating-point results of this build's compiler and Bullet, which are
// the same at every optimisation level and under the sanitizers on x86-64.
constexpr std::uint64_t kPinnedRaceHash = 0xd0dddfa59f3c4f82ull;

constexpr std::uint64_t kFnvOffset = 1469598103934665603ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

void mixInto(std::uint64_t& h, const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * kFnvPrime;
}

struct RaceWorld {
  MemoryStore store;
  World world;
  std::unique_ptr<PhysicsWorld> physics;
  std::vector<std::uint64_t> hashes;  // one every second of steps

  explicit RaceWorld(const SceneRegistry& registry) {
    world.setStore(&store);
    world.setSceneRegistry(&registry);
    physics = PhysicsWorld::create(world);
    world.loadScene("race");
    world.flushSceneLoad();
    enableAutopilot(world, true);
  }
  ~RaceWorld() {
    world.loadScene(kMenuScene);  // unload the race while the physics is still there
    world.flushSceneLoad();
  }
  RaceState& race() const { return *world.service<RaceState>(); }

  // FNV-1a over the kart's pose and velocity, the race state and the health, bit for bit.
  std::uint64_t hash() const {
    std::uint64_t h = kFnvOffset;
    auto mix = [&h](const void* data, std::size_t n) { mixInto(h, data, n); };
    SceneObject* kart = world.find(names::kKart);
    const Vec3 pos = kart->transform().position();
    const Quat rot = kart->transform().rotation();
    const KartController& kc = *kart->getComponent<KartController>();
    mix(&pos, sizeof pos);
    mix(&rot, sizeof rot);
    mix(&kc.gasoline, sizeof kc.gasoline);
    mix(&kc.Horizontal, sizeof kc.Horizontal);
    const RaceState& r = race();
    for (std::int32_t v : {r.Vertical, r.HorizontalInt, r.time}) mix(&v, sizeof v);
    for (int v : {int{r.isWin}, int{r.isCanImpact}, int{r.isCan}, int{r.nowCheckpoint}, int{r.actingCheckpoint},
                  int{r.circles}})
      mix(&v, sizeof v);
    const float health = world.find(names::kHealth)->getComponent<HealthController>()->health;
    mix(&health, sizeof health);
    const std::int32_t coins = store.getInt(saved::MoneyPlay);
    mix(&coins, sizeof coins);
    return h;
  }
  // The hashes of the whole race, folded in order.
  std::uint64_t raceHash() const {
    std::uint64_t h = kFnvOffset;
    for (std::uint64_t s : hashes) mixInto(h, &s, sizeof s);
    return h;
  }

  bool over() const { return world.quitRequested(); }
  void step() {
    world.runFrame(0.02);
    if (world.time().frame % Time::kPhysicsStepsPerSecond == 0) hashes.push_back(hash());
  }
};

TEST(RaceDeterminism, TwoRacesInOneProcessKeepTheirOwnStateAndDriveTheSameRace) {
  SceneRegistry registry;
  registerGameScenes(registry);

  RaceWorld first(registry);
  for (int n = 0; n < Time::kPhysicsStepsPerSecond * 20; ++n) first.step();
  const std::int32_t clock = first.race().time, vertical = first.race().Vertical;
  const std::uint8_t passed = first.race().actingCheckpoint;
  ASSERT_GT(clock, 0);
  ASSERT_GT(passed, 0);

  // A second race starting resets its own state, not the first one's.
  RaceWorld second(registry);
  EXPECT_EQ(second.race().time, 0);
  EXPECT_EQ(second.race().actingCheckpoint, 0);
  EXPECT_EQ(first.race().time, clock);
  EXPECT_EQ(first.race().actingCheckpoint, passed);
  EXPECT_EQ(first.race().Vertical, vertical);

  // The second race catches up, then both drive to the end in turns.
  while (second.world.time().frame < first.world.time().frame) second.step();
  for (long n = 0; n < Time::kPhysicsStepsPerSecond * 400L && !(first.over() && second.over()); ++n) {
    if (!first.over()) first.step();
    if (!second.over()) second.step();
  }
  ASSERT_TRUE(first.over() && second.over()) << "both races end";
  EXPECT_EQ(first.race().circles, 3);
  ASSERT_EQ(first.hashes.size(), second.hashes.size());
  for (std::size_t i = 0; i < first.hashes.size(); ++i)
    ASSERT_EQ(first.hashes[i], second.hashes[i]) << "the races part at step " << Time::kPhysicsStepsPerSecond * (i + 1);
  EXPECT_EQ(first.raceHash(), kPinnedRaceHash) << "the race differs from the pinned one; if that is meant, pin 0x" << std::hex
                                               << first.raceHash() << "ull (see kPinnedRaceHash)";
}

}  // namespace
}  // namespace kart
