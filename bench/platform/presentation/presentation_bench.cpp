// Drawing cost on Mesa's software renderer through SDL's off-screen driver (run.sh sets
// SDL_VIDEODRIVER=offscreen and LP_NUM_THREADS=2):
//   (default)        frame time at 1280x720 with 200 meshes and 60 UI elements (google benchmark),
//                    next to the floor of the rasteriser: a frame that draws nothing, and one whose
//                    only drawing is a lit textured surface over the whole view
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

#include "art/game_art.h"
#include "demo_scene.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/primitives.h"
#include "platform/render/render_components.h"
#include "platform/render/renderer.h"
#include "platform/window/window_presentation.h"

namespace kart {
namespace {

// The demo scene has 5 meshes, a terrain and 23 UI elements of its own.
constexpr DemoOptions kBenchScene{194, 37};
constexpr int kEmptyScene = kDemoScene + 1;  // a camera and nothing to draw
constexpr int kWallScene = kDemoScene + 2;   // a camera facing a lit textured wall that fills the view

void registerFloorScenes(SceneRegistry& registry) {
  auto camera = [](SceneBuild& b) {
    SceneObject& cam = b.root("Main Camera");
    cam.transform().setPosition(Vec3(0, 0, -5));
    cam.addComponent<Camera>();
  };
  SceneRecipe empty;
  empty.name = "empty";
  empty.stages.push_back(camera);
  registry.add(kEmptyScene, empty);
  SceneRecipe wall;
  wall.name = "wall";
  wall.stages.push_back([camera](SceneBuild& b) {
    camera(b);
    b.root("Sun").addComponent<Light>();
    SceneObject& o = b.root("Wall");
    o.transform().setRotation(eulerDegrees(-90, 0, 0));  // the plane's face towards the camera
    auto& r = o.addComponent<MeshRenderer>();
    r.mesh = primitives::plane(40, 40, 4);
    r.material.mainTexture = "grass";
  });
  registry.add(kWallScene, wall);
}

struct Session {
  SceneRegistry registry;
  World world;
  std::unique_ptr<WindowPresentation> window;

  explicit Session(int scene = kDemoScene) {
    registerDemoScene(registry, kBenchScene);
    registerFloorScenes(registry);
    world.setSceneRegistry(&registry);
    world.loadScene(scene);
    world.flushSceneLoad();
    WindowOptions o;
    o.vsync = false;
    registerGameArt();
    window = WindowPresentation::open(world, o);
  }
  void frame() {
    world.runFrame(1.0 / 60);
    window->renderer().finish();  // count the drawing, not only its submission
  }
};

// Times the frames of a session once caches are filled and the confetti has settled; false
// (and the benchmark skipped) when there is no GL context.
bool measureFrames(benchmark::State& state, Session& s) {
  if (!s.window) {
    state.SkipWithError("no GL context");
    return false;
  }
  for (int i = 0; i < 30; ++i) s.frame();
  for (auto _ : state) s.frame();
  return true;
}

void BM_Frame1280x720_200Meshes_60Ui(benchmark::State& state) {
  Session s;
  if (!measureFrames(state, s)) return;
  FrameStats f = s.window->renderer().stats();
  state.counters["meshes_drawn"] = f.meshesDrawn;
  state.counters["meshes_culled"] = f.meshesCulled;
  state.counters["mesh_draw_calls"] = f.meshDrawCalls;
  state.counters["ui_draw_calls"] = f.uiDrawCalls;
}
BENCHMARK(BM_Frame1280x720_200Meshes_60Ui)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same scene in the same window, drawn at three quarters of its width and height and scaled up,
// as the game lowers the resolution on a slow device.
void BM_Frame1280x720_200Meshes_60Ui_At75Percent(benchmark::State& state) {
  Session s;
  if (s.window) s.world.device().setResolution(960, 540);
  measureFrames(state, s);
}
BENCHMARK(BM_Frame1280x720_200Meshes_60Ui_At75Percent)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void floorFrame(benchmark::State& state, int scene) {
  Session s(scene);
  measureFrames(state, s);
}
void BM_Floor1280x720_NothingDrawn(benchmark::State& state) { floorFrame(state, kEmptyScene); }
void BM_Floor1280x720_OneTexturedSurface(benchmark::State& state) { floorFrame(state, kWallScene); }
BENCHMARK(BM_Floor1280x720_NothingDrawn)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Floor1280x720_OneTexturedSurface)->Unit(benchmark::kMillisecond)->MinTime(1.0);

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
