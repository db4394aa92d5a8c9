// Per-frame cost of the object model and the routine scheduler.
#include <benchmark/benchmark.h>

#include "platform/core/world.h"
#include "platform/store/memory_store.h"

namespace kart {
namespace {

// Three kinds of small components, as a scene has: one per frame, one per step, one idle.
struct Spinner : Component {
  float angle = 0;
  void update() override {
    // At 1/60 s a frame this adds 1.5, so the position differs from one frame to the next and the
    // transform is really written each time.
    angle += static_cast<float>(time().deltaTime) * 90.0f;
    transform().setLocalPosition({angle, 0, 0});
  }
};
struct Stepper : Component {
  int steps = 0;
  void fixedUpdate() override { ++steps; }
};
// Overrides no callback, so it adds only what a component costs by being there.
struct Idle : Component {};

void BM_FrameWith1000ObjectsOf3Components(benchmark::State& state) {
  MemoryStore store;
  World world;
  // The world is given a pointer, so the store is declared first: locals are destroyed in reverse
  // order, and the store outlives the world.
  world.setStore(&store);
  for (int i = 0; i < 1000; ++i) {
    SceneObject& o = world.createObject("o" + std::to_string(i));
    o.addComponent<Spinner>();
    o.addComponent<Stepper>();
    o.addComponent<Idle>();
  }
  // One frame runs untimed, which keeps the work of a first frame out of the measured loop.
  world.runFrame(1.0 / 60);
  for (auto _ : state) world.runFrame(1.0 / 60);
  state.SetLabel("target <= 50 us");
}
BENCHMARK(BM_FrameWith1000ObjectsOf3Components)->Unit(benchmark::kMicrosecond);

struct Waiter : Component {
  // Never returns: it suspends at each NextFrame, so the number of live routines stays constant
  // while frames are timed.
  Routine Loop() {
    for (;;) co_await NextFrame{};
  }
};

void BM_Resume10000RoutinesPerFrame(benchmark::State& state) {
  MemoryStore store;
  World world;
  world.setStore(&store);
  for (int i = 0; i < 100; ++i) {
    auto& w = world.createObject("w").addComponent<Waiter>();
    // 100 objects with 100 routines each give the 10,000 of the benchmark's name.
    for (int r = 0; r < 100; ++r) w.startRoutine(w.Loop());
  }
  for (auto _ : state) world.runFrame(1.0 / 60);
  state.SetLabel("target <= 1 ms");
}
BENCHMARK(BM_Resume10000RoutinesPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kart

BENCHMARK_MAIN();
