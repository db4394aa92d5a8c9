// What the ghost of the best race costs a rendered frame, on whatever GL the machine offers
// (ghost_frames.sh uses Mesa's software renderer through SDL's off-screen driver). The best race
// is an autopilot race run first, headless, and shifted 1.2 s ahead so that the ghost drives in
// front of the player's kart (the same driver would otherwise sit inside it, where it is not
// drawn). The autopilot drives; every frame is 1/60 s of game time, timed until the GPU has
// finished it. With --hidden the ghost is turned off in the settings. Prints one line:
//   ghost shown|hidden frames N median M ms p99 P ms
// Usage: bench_ghost_frames [--hidden] [--frames N]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "app/race_recorder.h"
#include "art/game_art.h"
#include "frame_timing.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/render/renderer.h"
#include "platform/store/memory_store.h"
#include "platform/window/window_presentation.h"
#include "saved/saved_keys.h"
#include "scenes/race_scene.h"
#include "scenes/scene_catalog.h"

namespace kart {
namespace {

BestRace bestRace() {
  MemoryStore store;
  SceneRegistry registry;
  registerGameScenes(registry);
  World world;
  world.setStore(&store);
  world.setSceneRegistry(&registry);
  std::unique_ptr<PhysicsWorld> physics = PhysicsWorld::create(world);
  auto recorder = std::make_unique<RaceRecorder>(world, RaceRecorder::Files{});
  enableAutopilot(world);
  world.loadScene("race");
  world.flushSceneLoad();
  for (long f = 0; f < 60L * 600 && !world.quitRequested(); ++f) world.runFrame(1.0 / 60);
  world.loadScene(kMenuScene);
  world.flushSceneLoad();
  BestRace best = recorder->best();
  world.clear();
  const std::size_t ahead = 3;  // poses of 20 steps: 1.2 s
  if (best.poses.size() > ahead) best.poses.erase(best.poses.begin(), best.poses.begin() + ahead);
  return best;
}

}  // namespace
}  // namespace kart

int main(int argc, char** argv) {
  using namespace kart;
  long frames = 1800;
  bool hidden = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--hidden") == 0) hidden = true;
    else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::max(2L, std::atol(argv[++i]));
  }
  setLogEnabled(false);
  const BestRace best = bestRace();
  MemoryStore store;
  if (hidden) store.setInt(saved::HideGhost, 1);
  SceneRegistry registry;
  registerGameScenes(registry);
  World world;
  world.setStore(&store);
  world.setSceneRegistry(&registry);
  std::unique_ptr<PhysicsWorld> physics = PhysicsWorld::create(world);
  auto recorder = std::make_unique<RaceRecorder>(world, RaceRecorder::Files{});
  recorder->setBest(best);
  WindowOptions o;
  o.vsync = false;
  registerGameArt();  // the race as it is drawn, not the missing pictures' checkers
  std::unique_ptr<WindowPresentation> window = WindowPresentation::open(world, o);
  if (!window) {
    std::fprintf(stderr, "no GL context\n");
    return 1;
  }
  enableAutopilot(world, false);
  world.loadScene("race");
  world.flushSceneLoad();
  const bench::FrameTimes t = bench::timeFrames(world, window->renderer(), frames);
  std::printf("ghost %-6s frames %zu median %.2f ms p99 %.2f ms\n", hidden ? "hidden" : "shown", t.rest.size() + 1, t.quantile(0.5),
              t.quantile(0.99));
  world.clear();
  return 0;
}
