// Frame times of the rendered race: the race scene driven by the autopilot, drawn at 1280x720
// (or --size WxH) by the GL renderer, each frame timed to the end of its drawing. Prints the
// median, the 95th percentile and the longest frame in milliseconds. Run it with
// SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2 for the software-renderer figures.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/render/renderer.h"
#include "platform/store/memory_store.h"
#include "platform/window/window_presentation.h"
#include "scenes/race_scene.h"
#include "scenes/scene_catalog.h"

int main(int argc, char** argv) {
  int width = 1280, height = 720, frames = 900;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--size") == 0) std::sscanf(argv[i + 1], "%dx%d", &width, &height);
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(1, std::atoi(argv[i + 1]));
  }
  kart::setLogEnabled(false);
  kart::MemoryStore store;
  kart::SceneRegistry registry;
  kart::registerGameScenes(registry);
  kart::World world;
  world.setStore(&store);
  world.setSceneRegistry(&registry);
  auto physics = kart::PhysicsWorld::create(world);
  kart::WindowOptions o;
  o.width = width;
  o.height = height;
  o.vsync = false;
  auto window = kart::WindowPresentation::open(world, o);
  if (!window) return 1;
  kart::enableAutopilot(world, false);
  world.loadScene(kart::kRaceScene);
  world.flushSceneLoad();
  std::vector<double> ms;
  for (int i = 0; i < frames + 60 && !world.quitRequested(); ++i) {
    auto t0 = std::chrono::steady_clock::now();
    world.runFrame(1.0 / 60);
    window->renderer().finish();
    auto t1 = std::chrono::steady_clock::now();
    if (i >= 60) ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());  // caches filled
  }
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return 1;
  std::printf("frames %zu  median %.2f ms  p95 %.2f ms  max %.2f ms\n", ms.size(), ms[ms.size() / 2],
              ms[ms.size() * 95 / 100], ms.back());
  world.loadScene(kart::kMenuScene);
  world.flushSceneLoad();
  world.clear();
  return 0;
}
