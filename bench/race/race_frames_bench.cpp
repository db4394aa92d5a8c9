// Frame times of the rendered race on whatever GL the machine offers (run.sh uses Mesa's software
// renderer through SDL's off-screen driver). The autopilot drives; every frame is 1/60 s of game
// time and is timed until the GPU has finished it. Prints one line:
//   frames N first F ms median M ms p99 P ms max X ms peak_rss R MB
// where "max" leaves out the first frame (it makes the textures and meshes once).
// Usage: bench_race_frames [--frames N] [--size WxH]
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "art/game_art.h"
#include "frame_timing.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/render/renderer.h"
#include "platform/store/memory_store.h"
#include "platform/window/window_presentation.h"
#include "scenes/race_scene.h"
#include "scenes/scene_catalog.h"

int main(int argc, char** argv) {
  using namespace kart;
  long frames = 1800;
  int width = 1280, height = 720;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(2L, std::atol(argv[i + 1]));
    else if (std::strcmp(argv[i], "--size") == 0 && std::sscanf(argv[i + 1], "%dx%d", &width, &height) != 2) {
      std::fprintf(stderr, "--size wants WxH\n");
      return 2;
    }
  }
  setLogEnabled(false);
  MemoryStore store;
  SceneRegistry registry;
  registerGameScenes(registry);
  World world;
  world.setStore(&store);
  world.setSceneRegistry(&registry);
  std::unique_ptr<PhysicsWorld> physics = PhysicsWorld::create(world);
  WindowOptions o;
  o.width = width;
  o.height = height;
  o.vsync = false;
  registerGameArt();
  std::unique_ptr<WindowPresentation> window = WindowPresentation::open(world, o);
  if (!window) {
    std::fprintf(stderr, "no GL context\n");
    return 1;
  }
  enableAutopilot(world, false);
  world.loadScene("race");
  world.flushSceneLoad();

  const bench::FrameTimes t = bench::timeFrames(world, window->renderer(), frames);
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  std::printf("frames %zu first %.1f ms median %.2f ms p99 %.2f ms max %.2f ms peak_rss %ld MB\n", t.rest.size() + 1, t.first,
              t.quantile(0.5), t.quantile(0.99), t.max(), u.ru_maxrss / 1024);
  world.clear();
  return 0;
}
