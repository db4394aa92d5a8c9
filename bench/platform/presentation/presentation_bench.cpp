// Drawing cost on Mesa's software renderer through SDL's off-screen driver (run.sh sets
// SDL_VIDEODRIVER=offscreen and LP_NUM_THREADS=2):
//   (default)        frame time at 1280x720 with 200 meshes and 60 UI elements (google benchmark)
//   --first-frame    prints the wall clock (ns) once the first frame is drawn, for run.sh to
//                    subtract from the launch time
//   --peak-memory N  draws N frames and prints the peak resident size in kB
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/presentation/demo_scene.h"
#include "platform/presentation/renderer.h"
#include "platform/presentation/window_presentation.h"
#include "platform/render/render_components.h"

namespace kart {
namespace {

// The demo scene has 5 meshes, a terrain and 23 UI elements of its own.
constexpr DemoOptions kBenchScene{194, 37};

struct Session {
  SceneRegistry registry;
  World world;
  std::unique_ptr<WindowPresentation> window;

  Session() {
    registerDemoScene(registry, kBenchScene);
    world.setSceneRegistry(&registry);
    world.loadScene(kDemoScene);
    world.flushSceneLoad();
    WindowOptions o;
    o.vsync = false;
    window = WindowPresentation::open(world, o);
  }
  void frame() {
    world.runFrame(1.0 / 60);
    window->renderer().finish();  // count the drawing, not only its submission
  }
};

void BM_Frame1280x720_200Meshes_60Ui(benchmark::State& state) {
  Session s;
  if (!s.window) {
    state.SkipWithError("no GL context");
    return;
  }
  for (int i = 0; i < 30; ++i) s.frame();  // caches filled, confetti settled
  for (auto _ : state) s.frame();
  FrameStats f = s.window->renderer().stats();
  state.counters["meshes_drawn"] = f.meshesDrawn;
  state.counters["meshes_culled"] = f.meshesCulled;
  state.counters["mesh_draw_calls"] = f.meshDrawCalls;
  state.counters["ui_draw_calls"] = f.uiDrawCalls;
}
BENCHMARK(BM_Frame1280x720_200Meshes_60Ui)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int firstFrame() {
  Session s;
  if (!s.window) return 1;
  s.frame();
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch());
  std::printf("%lld\n", static_cast<long long>(ns.count()));
  return 0;
}

int peakMemory(int frames) {
  Session s;
  if (!s.window) return 1;
  for (int i = 0; i < frames; ++i) s.frame();
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  std::printf("%ld\n", u.ru_maxrss);
  return 0;
}

}  // namespace
}  // namespace kart

int main(int argc, char** argv) {
  kart::setLogEnabled(false);
  if (argc >= 2 && std::strcmp(argv[1], "--first-frame") == 0) return kart::firstFrame();
  if (argc >= 3 && std::strcmp(argv[1], "--peak-memory") == 0) return kart::peakMemory(std::atoi(argv[2]));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
