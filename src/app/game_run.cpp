#include "app/game_run.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/json_line.h"
#include "app/settings.h"
#include "platform/ads/house_ads.h"
#include "platform/core/frame_clock.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/presentation/demo_scene.h"
#include "platform/presentation/window_presentation.h"
#include "race/drive_control_names.h"
#include "platform/store/memory_store.h"
#include "platform/store/sqlite_store.h"
#include "platform/web/curl_web_client.h"
#include "platform/web/web_poller.h"
#include "scenes/race_scene.h"
#include "scenes/run_summary.h"
#include "scenes/scene_catalog.h"

namespace kart {

namespace {

// A headless run with nothing to end it stops after ten seconds of frames.
constexpr long kDefaultHeadlessFrames = 600;

int sceneIndex(const std::string& name) {
  if (name == "race") return kRaceScene;
  if (name == "plate") return kPlateScene;
  if (name == "demo") return kDemoScene;
  return kMenuScene;
}

void printSummary(const World& world) {
  RunSummary s = summarizeRun(world);
  JsonLine j;
  j.add("scene", s.scene).add("frames", static_cast<long long>(s.frames)).add("seconds", s.seconds);
  auto opt = [&](const char* key, const auto& value) {
    if (value) j.add(key, *value);
    else j.addNull(key);
  };
  opt("race_clock", s.raceClock);
  opt("laps", s.laps);
  opt("coins", s.coins);
  opt("health", s.health);
  opt("gasoline", s.gasoline);
  opt("hits", s.hits);
  j.add("finished", s.finished);
  std::printf("%s\n", j.str().c_str());
  std::fflush(stdout);
}

}  // namespace

int runGame(const Options& o) {
  LoadedSettings settings = loadSettings(o, [](const char* name) { return std::getenv(name); });
  for (const auto& w : settings.warnings) std::fprintf(stderr, "kart: %s\n", w.c_str());
  std::string path = settings.storePath.empty() ? SqliteStore::defaultPath() : settings.storePath;
  std::unique_ptr<Store> store = SqliteStore::open(path);
  if (!store) {
    std::fprintf(stderr, "kart: playing without saving: the store at %s cannot be created\n", path.c_str());
    store = std::make_unique<MemoryStore>();
  }

  SceneRegistry registry;
  registerGameScenes(registry);
  registerDemoScene(registry);
  World world;
  world.setStore(store.get());
  world.setSceneRegistry(&registry);
  world.setService<BuildSettings>(&settings.build);
  std::unique_ptr<PhysicsWorld> physics = PhysicsWorld::create(world);

  // Web requests and adverts run inside the frame loop's event phase.
  CurlWebClient web;
  WebPoller webPoller(web);
  world.addHooks(&webPoller);
  world.setService<WebClient>(&web);
  HouseAds ads(world, web, settings.build.serviceUrl);
  world.setService<AdsService>(&ads);
  if (!settings.build.adsGameId.empty()) ads.initialize(settings.build.adsGameId, settings.build.adsTestMode);

  bool headless = o.headless;
  std::unique_ptr<WindowPresentation> window;
  if (!headless && !(window = WindowPresentation::open(world, {.fullscreen = o.fullscreen, .screenshotPath = o.screenshotPath,
                                                               .screenshotFrame = o.screenshotFrame,
                                                               .driveControls = controls::driveControlTable()}))) {
    world.clear();
    return 1;
  }
  std::unique_ptr<FrameClock> clock;
  // A screenshot is of the same frame every time: its frames take the fixed time.
  if (headless || !o.screenshotPath.empty()) clock = std::make_unique<FixedClock>(o.frameSeconds);
  else clock = std::make_unique<RealClock>();

  std::optional<long> frames = o.frames;
  // The autopilot ends a headless race run itself; anything else needs a limit.
  bool autopilotRace = o.autopilot && sceneIndex(o.scene) == kRaceScene;
  if (headless && !frames && !o.seconds && !autopilotRace) frames = kDefaultHeadlessFrames;
  if (o.autopilot) enableAutopilot(world, headless);

  world.loadScene(sceneIndex(o.scene));
  world.flushSceneLoad();
  while (!world.quitRequested()) {
    if (frames && static_cast<long>(world.time().frame) >= *frames) break;
    if (o.seconds && static_cast<double>(world.time().unscaledMicros) * 1e-6 >= *o.seconds - 1e-9) break;
    world.runFrame(clock->nextFrame());
  }
  if (headless) printSummary(world);
  world.clear();  // while the web client, adverts and store still exist
  return window ? window->exitCode() : 0;
}

}  // namespace kart
