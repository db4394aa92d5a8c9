// A whole headless race driven by the autopilot, scene building included, against the race
// time it covers; and the cost of one physics step of the race scene.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/store/memory_store.h"
#include "race/checkpoints_controller.h"
#include "race/race_state.h"
#include "race/kart_controller.h"
#include "scenes/race_scene.h"
#include "scenes/scene_catalog.h"

namespace kart {
namespace {

struct RaceRun {
  MemoryStore store;
  SceneRegistry registry;
  World world;
  std::unique_ptr<PhysicsWorld> physics;

  RaceRun() {
    registerGameScenes(registry);
    world.setStore(&store);
    world.setSceneRegistry(&registry);
    physics = PhysicsWorld::create(world);
    world.loadScene("race");
    world.flushSceneLoad();
  }
  ~RaceRun() {
    world.loadScene(kMenuScene);
    world.flushSceneLoad();
    physics.reset();
  }
};

// Frames of 0.02 s, one physics step each, until the driver quits after the finish.
void BM_AutopilotRace(benchmark::State& state) {
  setLogEnabled(false);
  double raceSeconds = 0, wallSeconds = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    RaceRun run;
    enableAutopilot(run.world);
    for (long f = 0; f < 50L * 600 && !run.world.quitRequested(); ++f) run.world.runFrame(0.02);
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    raceSeconds += run.world.time().gameSeconds();
    if (run.world.service<RaceState>()->circles != 3) state.SkipWithError("the race did not finish");
  }
  state.counters["game_s_per_race"] = raceSeconds / static_cast<double>(state.iterations());
  state.counters["x_real_time"] = raceSeconds / wallSeconds;
}
BENCHMARK(BM_AutopilotRace)->Unit(benchmark::kMillisecond)->Iterations(3);

// One physics step of the race scene with the kart driving on the start straight.
void BM_RacePhysicsStep(benchmark::State& state) {
  setLogEnabled(false);
  RaceRun run;
  enableAutopilot(run.world, false);
  for (int f = 0; f < 300; ++f) run.world.runFrame(0.02);  // past the start signal, rolling
  // Each frame of 0.02 s runs exactly one physics step: the time per iteration is per step.
  for (auto _ : state) run.world.runFrame(0.02);
}
// 5,000 steps from 6 s in: 100 s of the race, the kart driving all the while.
BENCHMARK(BM_RacePhysicsStep)->Unit(benchmark::kMicrosecond)->Iterations(5000);

// Loading the race scene into a fresh world and unloading it.
void BM_BuildRaceScene(benchmark::State& state) {
  setLogEnabled(false);
  for (auto _ : state) RaceRun run;
}
BENCHMARK(BM_BuildRaceScene)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kart

BENCHMARK_MAIN();
