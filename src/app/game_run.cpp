#include "app/game_run.h"

#include <chrono>
#include <cstdio>
#include <vector>
#include <cstdlib>
#include <memory>
#include <thread>

#include "app/best_race_file.h"
#include "app/json_line.h"
#include "app/millisecond_clock.h"
#include "app/race_playback.h"
#include "app/race_recorder.h"
#include "app/drag_script.h"
#include "app/press_script.h"
#include "app/text_script.h"
#include "app/settings.h"
#include "app/store_notice.h"
#include "art/game_art.h"
#include "platform/ads/house_ads.h"
#include "platform/ads/scripted_ads.h"
#include "platform/audio/null_audio.h"
#include "platform/core/frame_clock.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/collider_picker.h"
#include "platform/physics/physics_world.h"
#include "platform/store/memory_store.h"
#include "platform/store/sqlite_store.h"
#include "platform/ui/system_language.h"
#include "platform/ui/ui_router.h"
#include "platform/web/curl_web_client.h"
#include "platform/web/web_poller.h"
#include "platform/window/window_presentation.h"
#include "race/drive_control_names.h"
#include "scenes/course_fingerprint.h"
#include "scenes/race_scene.h"
#include "scenes/run_summary.h"
#include "scenes/scene_catalog.h"

namespace kart {

namespace {

// A headless run with nothing to end it stops after ten seconds of frames.
constexpr long kDefaultHeadlessFrames = 600;

const char* sceneName(int index) {
  if (index == kRaceScene) return kRaceSceneName;
  if (index == kPlateScene) return kPlateSceneName;
  return index == kMenuScene ? kMenuSceneName : "none";
}

int sceneIndex(const std::string& name) {
  if (name == kRaceSceneName) return kRaceScene;
  if (name == kPlateSceneName) return kPlateScene;
  return kMenuScene;
}

struct FrameTime {
  float ms;
  int scene;  // active as the frame began: the first line naming a scene is its first frame, drawn
};

// For the benchmarks: one frame a line, its wall time in milliseconds and the scene it ran.
void writeFrameTimes(const std::string& path, const std::vector<FrameTime>& frames) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    logLine("kart", "cannot write the frame times to " + path);
    return;
  }
  for (const FrameTime& t : frames) std::fprintf(f, "%.3f %s\n", static_cast<double>(t.ms), sceneName(t.scene));
  std::fclose(f);
}

std::string summaryLine(const World& world) {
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
  j.add("finished", s.finished);
  j.add("result", s.result).add("revived", s.revived ? 1 : 0).add("hits", s.hits).add("resolution", s.resolution);
  j.add("energy", s.energy).add("money", s.money).add("diamond", s.diamond).add("language", s.language);
  opt("can_play", s.canPlay);
  opt("popup", s.popup);
  opt("report_text", s.reportText);
  opt("plate", s.plate);
  opt("ghost_split", s.ghostSplit);
  opt("best", s.best);
  return j.str();
}

}  // namespace

int runGame(const Options& o) {
  LoadedSettings settings = loadSettings(o, [](const char* name) { return std::getenv(name); });
  if (logsAt(LogLevel::Warn))
    for (const auto& w : settings.warnings) std::fprintf(stderr, "kart: %s\n", w.c_str());
  // A replay plays on a copy of the saved data its race began with; the player's is not opened.
  std::optional<RaceRecording> replayed;
  if (!o.replayPath.empty()) {
    RacePlayback::Loaded loaded = RacePlayback::load(o.replayPath);
    if (!loaded.recording) {
      std::fprintf(stderr, "kart: %s\n", loaded.error.c_str());
      return loaded.exitCode;
    }
    replayed = std::move(loaded.recording);
  }
  // Never null: a store that cannot be written keeps what it could read, and says so.
  std::unique_ptr<Store> store;
  if (replayed) store = std::make_unique<MemoryStore>();
  else store = SqliteStore::open(settings.storePath);

  registerGameArt();
  SceneRegistry registry;
  registerGameScenes(registry);
  World world;
  std::unique_ptr<RacePlayback> playback;
  if (replayed) playback = std::make_unique<RacePlayback>(world, std::move(*replayed));
  Store& activeStore = playback ? playback->store() : *store;
  world.setStore(&activeStore);
  StoreNotice storeNotice(world, activeStore);
  world.setSceneRegistry(&registry);
  world.setService<BuildSettings>(&settings.build);
  std::unique_ptr<PhysicsWorld> physics = PhysicsWorld::create(world);

  // Web requests and adverts run inside the frame loop's event phase.
  CurlWebClient web;
  WebPoller webPoller(web);
  world.addHooks(&webPoller);
  world.setService<WebClient>(&web);
  HouseAds houseAds(world, web, settings.build.serviceUrl);
  ScriptedAds scriptedAds(world);
  // Before any driver and any scene: the recorder sees every race whole.
  std::unique_ptr<RaceRecorder> recorder;
  if (!playback) {
    recorder = std::make_unique<RaceRecorder>(world, RaceRecorder::Files{bestRacePath(settings.storePath), o.recordPath});
    if (std::optional<RaceRecording> best = loadBestRace(bestRacePath(settings.storePath), courseFingerprint()))
      recorder->setBest(std::move(best->race));
  }
  AdsService* ads = &houseAds;
  if (!o.ads.empty()) {
    // Scripted outcome: ready at once (unless unavailable), whatever the settings say.
    scriptedAds.ready = o.ads != "unavailable";
    scriptedAds.result = o.ads == "skipped" ? AdResult::Skipped : o.ads == "failed" ? AdResult::Failed : AdResult::Finished;
    scriptedAds.initialize(settings.build.adsGameId, settings.build.adsTestMode);
    ads = &scriptedAds;
  }
  if (playback) ads = &playback->adverts();
  else ads = &recorder->recordAdverts(*ads);
  world.setService<AdsService>(ads);
  if (!settings.build.adsGameId.empty()) ads->initialize(settings.build.adsGameId, settings.build.adsTestMode);

  bool headless = o.headless;
  // Headless, sounds still start, finish and loop as they would with a sound card.
  NullAudio headlessAudio;
  AudioFrameHooks headlessAudioHooks(headlessAudio);
  if (headless) world.addHooks(&headlessAudioHooks);
  std::unique_ptr<WindowPresentation> window;
  WindowOptions windowOptions{.fullscreen = o.fullscreen, .screenshotPath = o.screenshotPath,
                              .screenshotFrame = o.screenshotFrame, .driveControls = controls::driveControlTable()};
  if (o.width > 0 && o.height > 0) windowOptions.width = o.width, windowOptions.height = o.height;
  if (!headless && !(window = WindowPresentation::open(world, windowOptions))) {
    world.clear();
    return 1;
  }
  // Presses that hit no UI go to the collider under the pointer (the garage's kart, the plates).
  if (window)
    window->router().setWorldPicker([&world, &router = window->router()](Vec2 pixel) {
      return pickCollider(world, pixel, router.screenSize());
    });
  std::unique_ptr<FrameClock> ownClock;
  // A screenshot is of the same frame every time: its frames take the fixed time.
  if (headless || !o.screenshotPath.empty()) ownClock = std::make_unique<FixedClock>(o.frameSeconds);
  else ownClock = std::make_unique<MillisecondClock>(std::make_unique<RealClock>());
  FrameClock* clock = playback ? &playback->clock() : ownClock.get();

  std::optional<long> frames = o.frames;
  // The autopilot ends a headless race run itself; anything else needs a limit.
  bool autopilotRace = o.autopilot && sceneIndex(o.scene) == kRaceScene;
  if (headless && !frames && !o.seconds && !autopilotRace && !playback) frames = kDefaultHeadlessFrames;
  // A scripted journey goes on after the race; the run's limit ends it.
  if (o.autopilot)
    enableAutopilot(world, headless && o.presses.empty(),
                    o.autopilotMode == "line"  ? Autopilot::Mode::Line
                    : o.autopilotMode == "dry" ? Autopilot::Mode::Dry
                                               : Autopilot::Mode::Race);

  if (o.language)
    world.input().systemLanguage = kLanguageNames[static_cast<std::size_t>(*o.language)];
  else if (headless) world.input().systemLanguage = systemLanguageFromEnvironment([](const char* v) { return std::getenv(v); });
  std::unique_ptr<UiRouter> headlessRouter;
  std::unique_ptr<PressScript> presses;
  std::unique_ptr<DragScript> drags;
  std::unique_ptr<TextScript> typings;
  if (!o.presses.empty() || !o.drags.empty() || !o.typings.empty()) {
    if (!window) {
      headlessRouter = std::make_unique<UiRouter>(world);
      headlessRouter->setWorldPicker([&world, &router = *headlessRouter](Vec2 pixel) {
        return pickCollider(world, pixel, router.screenSize());
      });
    }
    UiRouter& router = window ? window->router() : *headlessRouter;
    // Headless frames take no wall time, so a press would outrun the service's answers; it waits
    // for them instead (bounded), as a player presses once the screen has settled.
    PressScript::Settle settle;
    if (headless) {
      const auto launched = std::chrono::steady_clock::now();
      settle.web = &web;
      settle.wallSeconds = [launched] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - launched).count(); };
    }
    if (!o.presses.empty())
      world.addHooks((presses = std::make_unique<PressScript>(router, o.presses, std::move(settle))).get());
    if (!o.drags.empty()) world.addHooks((drags = std::make_unique<DragScript>(router, o.drags)).get());
    if (!o.typings.empty()) world.addHooks((typings = std::make_unique<TextScript>(router, o.typings)).get());
  }

  if (playback) {
    playback->start();
  } else {
    world.loadScene(sceneIndex(o.scene));
    world.flushSceneLoad();
  }
  std::vector<FrameTime> frameTimes;
  auto lastFrame = std::chrono::steady_clock::now();
  while (!world.quitRequested()) {
    if (playback && playback->done()) break;
    if (frames && static_cast<long>(world.time().frame) >= *frames) break;
    if (o.seconds && static_cast<double>(world.time().unscaledMicros) * 1e-6 >= *o.seconds - 1e-9) break;
    // Headless frames take no wall time, so game time would outrun the service's answers; while
    // a request is on its way, a frame lasts as long in wall time as in game time.
    if (headless && web.pending() > 0)
      std::this_thread::sleep_until(lastFrame + std::chrono::duration<double>(o.frameSeconds));
    const auto begin = std::chrono::steady_clock::now();
    lastFrame = begin;
    const int scene = world.activeSceneIndex();
    world.runFrame(clock->nextFrame());
    if (!o.frameTimesPath.empty())
      frameTimes.push_back({std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - begin).count(), scene});
  }
  if (!o.frameTimesPath.empty()) writeFrameTimes(o.frameTimesPath, frameTimes);
  const std::string summary = headless ? summaryLine(world) : std::string();
  if (headless) {
    std::printf("%s\n", summary.c_str());
    std::fflush(stdout);
  }
  if (recorder) recorder->finish(summary);
  int exitCode = window ? window->exitCode() : 0;
  // A journey whose press never came must not pass: its button never showed.
  if (presses && !presses->pending().empty()) {
    std::string names;
    for (const std::string& n : presses->pending()) names += (names.empty() ? "" : ", ") + n;
    std::fprintf(stderr, "kart: these presses never happened: %s\n", names.c_str());
    if (exitCode == 0) exitCode = kExitPressesMissed;
  }
  if (playback && headless && ((!playback->recording().summary.empty() && summary != playback->recording().summary) ||
                               playback->misses() > 0)) {
    std::fprintf(stderr, "kart: the replay went another way than the recorded race (%d inputs or adverts missed); it ended:\n%s\n"
                 "where the recorded race ended:\n%s\n",
                 playback->misses(), summary.c_str(), playback->recording().summary.c_str());
    if (exitCode == 0) exitCode = RacePlayback::kDrifted;
  }
  if (presses) world.removeHooks(presses.get());
  if (drags) world.removeHooks(drags.get());
  if (typings) world.removeHooks(typings.get());
  world.clear();  // while the web client, adverts and store still exist
  return exitCode;
}

}  // namespace kart
