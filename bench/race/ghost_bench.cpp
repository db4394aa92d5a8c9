// What recording a race and driving the ghost of the best one cost a race step, and how big a
// recording is. Each frame is 0.02 s, one physics step, so the time per iteration is per step
// (the frame's per-frame work included). Compare BM_RaceStep/0 (no recorder, no ghost) with
// BM_RaceStep/1 (the recorder, and the ghost driving the best race); the target is at most 1.3x.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/race_recorder.h"
#include "app/race_recording.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/store/memory_store.h"
#include "race/race_state.h"
#include "scenes/race_scene.h"
#include "scenes/scene_catalog.h"

namespace kart {
namespace {

struct RaceRun {
  MemoryStore store;
  SceneRegistry registry;
  World world;
  std::unique_ptr<PhysicsWorld> physics;
  std::unique_ptr<RaceRecorder> recorder;

  explicit RaceRun(bool recorded, const BestRace* best = nullptr) {
    registerGameScenes(registry);
    world.setStore(&store);
    world.setSceneRegistry(&registry);
    physics = PhysicsWorld::create(world);
    if (recorded) recorder = std::make_unique<RaceRecorder>(world, RaceRecorder::Files{});
    if (best) recorder->setBest(*best);
    world.loadScene("race");
    world.flushSceneLoad();
  }
  ~RaceRun() {
    world.loadScene(kMenuScene);
    world.flushSceneLoad();
    world.clear();
    recorder.reset();
    physics.reset();
  }
};

// The best race: one whole autopilot race, recorded, its poses shifted so that the ghost drives.
const BestRace& bestRace() {
  static const BestRace best = [] {
    RaceRun run(true);
    enableAutopilot(run.world);
    for (long f = 0; f < 50L * 600 && !run.world.quitRequested(); ++f) run.world.runFrame(0.02);
    run.world.loadScene(kMenuScene);  // the race ends, and becomes the best
    run.world.flushSceneLoad();
    BestRace b = run.recorder->best();
    // 1.2 s ahead: the same driver's ghost would sit inside the kart, where it is not drawn.
    b.poses.erase(b.poses.begin(), b.poses.begin() + 3);
    return b;
  }();
  return best;
}

void BM_RaceStep(benchmark::State& state) {
  setLogEnabled(false);
  const bool ghost = state.range(0) != 0;
  const BestRace& best = bestRace();
  RaceRun run(ghost, ghost ? &best : nullptr);
  enableAutopilot(run.world, false);
  for (int f = 0; f < 300; ++f) run.world.runFrame(0.02);  // past the start signal, rolling
  for (auto _ : state) run.world.runFrame(0.02);
}
BENCHMARK(BM_RaceStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(5000);

// The recording of a whole autopilot race, as written to a file: its size in bytes and per second
// of race.
void BM_RecordingSize(benchmark::State& state) {
  setLogEnabled(false);
  const std::string file = "/tmp/kart_bench_" + std::to_string(::getpid()) + ".rec";
  double bytes = 0, seconds = 0;
  for (auto _ : state) {
    RaceRun run(false);
    run.recorder = std::make_unique<RaceRecorder>(run.world, RaceRecorder::Files{.best = "", .record = file});
    run.world.loadScene("race");  // again, now that the recorder sees it begin
    run.world.flushSceneLoad();
    enableAutopilot(run.world);
    for (long f = 0; f < 50L * 600 && !run.world.quitRequested(); ++f) run.world.runFrame(0.02);
    run.recorder->finish("");
    bytes = static_cast<double>(std::filesystem::file_size(file));
    seconds = run.world.time().gameSeconds();
  }
  std::filesystem::remove(file);
  state.counters["bytes"] = bytes;
  state.counters["bytes_per_race_s"] = bytes / seconds;
}
BENCHMARK(BM_RecordingSize)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace kart

BENCHMARK_MAIN();
