#include "app/game_session.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "app/best_race_file.h"
#include "app/drag_script.h"
#include "app/game_run.h"
#include "app/json_line.h"
#include "app/millisecond_clock.h"
#include "app/press_script.h"
#include "app/race_playback.h"
#include "app/race_recorder.h"
#include "app/store_notice.h"
#include "app/text_script.h"
#include "art/game_art.h"
#include "platform/ads/house_ads.h"
#include "platform/ads/scripted_ads.h"
#include "platform/audio/null_audio.h"
#include "platform/core/frame_clock.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/collider_picker.h"
#include "platform/physics/physics_world.h"
#include "platform/store/store.h"
#include "platform/ui/system_language.h"
#include "platform/ui/ui_router.h"
#include "platform/web/web_poller.h"
#include "platform/window/window_presentation.h"
#include "race/drive_control_names.h"
#include "saved/game_ids.h"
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

}  // namespace

// Members are destroyed in reverse order: the world goes after the scripts, window and adverts
// that hook into it have been cleared from it in finish().
struct GameSession::Impl {
  Options o;
  LoadedSettings settings;
  Store* store = nullptr;
  WebClient* web = nullptr;
  SceneRegistry registry;
  World world;
  std::unique_ptr<RacePlayback> playback;  // a --replay: the recorded race's store, clock and adverts
  std::unique_ptr<StoreNotice> storeNotice;
  std::unique_ptr<PhysicsWorld> physics;
  std::unique_ptr<WebPoller> webPoller;
  std::unique_ptr<HouseAds> houseAds;
  std::unique_ptr<ScriptedAds> scriptedAds;
  std::unique_ptr<RaceRecorder> recorder;
  NullAudio headlessAudio;
  std::unique_ptr<AudioFrameHooks> headlessAudioHooks;
  std::unique_ptr<WindowPresentation> window;
  std::unique_ptr<FrameClock> ownClock;
  FrameClock* clock = nullptr;
  std::optional<long> frames;
  std::unique_ptr<UiRouter> headlessRouter;
  std::unique_ptr<PressScript> presses;
  std::unique_ptr<DragScript> drags;
  std::unique_ptr<TextScript> typings;
  std::vector<FrameTime> frameTimes;
  std::chrono::steady_clock::time_point lastFrame = std::chrono::steady_clock::now();
  bool finished = false;
};

GameSession::GameSession() : impl_(std::make_unique<Impl>()) {}

GameSession::~GameSession() {
  if (impl_ && !impl_->finished) finish();
}

std::unique_ptr<GameSession> GameSession::start(const Options& o, const LoadedSettings& settings, Store& store,
                                                WebClient& web, bool journeyEndsRun, bool fixedClock,
                                                std::optional<RaceRecording> replay) {
  std::unique_ptr<GameSession> session(new GameSession());
  Impl& m = *session->impl_;
  m.o = o;
  m.settings = settings;
  m.store = &store;
  m.web = &web;
  World& world = m.world;

  registerGameArt();
  registerGameScenes(m.registry);
  if (replay) m.playback = std::make_unique<RacePlayback>(world, std::move(*replay));
  Store& activeStore = m.playback ? m.playback->store() : store;
  world.setStore(&activeStore);
  m.storeNotice = std::make_unique<StoreNotice>(world, activeStore);
  world.setSceneRegistry(&m.registry);
  world.setService<BuildSettings>(&m.settings.build);
  m.physics = PhysicsWorld::create(world);

  // Web requests and adverts run inside the frame loop's event phase.
  m.webPoller = std::make_unique<WebPoller>(web);
  world.addHooks(m.webPoller.get());
  world.setService<WebClient>(&web);
  m.houseAds = std::make_unique<HouseAds>(world, web, m.settings.build.serviceUrl);
  m.scriptedAds = std::make_unique<ScriptedAds>(world);
  // Before any driver and any scene: the recorder sees every race whole.
  if (!m.playback) {
    const std::string bestPath = bestRacePath(m.settings.storePath);
    m.recorder = std::make_unique<RaceRecorder>(world, RaceRecorder::Files{bestPath, o.recordPath});
    if (std::optional<RaceRecording> best = loadBestRace(bestPath, courseFingerprint())) m.recorder->setBest(std::move(best->race));
  }
  AdsService* ads = m.houseAds.get();
  if (!o.ads.empty()) {
    // Scripted outcome: ready at once (unless unavailable), whatever the settings say.
    m.scriptedAds->ready = o.ads != "unavailable";
    m.scriptedAds->result = o.ads == "skipped"  ? AdResult::Skipped
                            : o.ads == "failed" ? AdResult::Failed
                                                : AdResult::Finished;
    m.scriptedAds->initialize(m.settings.build.adsGameId, m.settings.build.adsTestMode);
    ads = m.scriptedAds.get();
  }
  if (m.playback) ads = &m.playback->adverts();
  else ads = &m.recorder->recordAdverts(*ads);
  world.setService<AdsService>(ads);
  if (!m.settings.build.adsGameId.empty()) ads->initialize(m.settings.build.adsGameId, m.settings.build.adsTestMode);

  bool headless = o.headless;
  // Headless, sounds still start, finish and loop as they would with a sound card.
  if (headless) world.addHooks((m.headlessAudioHooks = std::make_unique<AudioFrameHooks>(m.headlessAudio)).get());
  WindowOptions windowOptions{.fullscreen = o.fullscreen, .screenshotPath = o.screenshotPath,
                              .screenshotFrame = o.screenshotFrame, .driveControls = controls::driveControlTable()};
  if (o.width > 0 && o.height > 0) windowOptions.width = o.width, windowOptions.height = o.height;
  if (!headless && !(m.window = WindowPresentation::open(world, windowOptions))) {
    session->finish();
    return nullptr;
  }
  // Presses that hit no UI go to the collider under the pointer (the garage's kart, the plates).
  if (m.window)
    m.window->router().setWorldPicker([&world, &router = m.window->router()](Vec2 pixel) {
      return pickCollider(world, pixel, router.screenSize());
    });
  if (fixedClock) m.ownClock = std::make_unique<FixedClock>(o.frameSeconds);
  else m.ownClock = std::make_unique<MillisecondClock>(std::make_unique<RealClock>());
  m.clock = m.playback ? &m.playback->clock() : m.ownClock.get();

  m.frames = o.frames;
  // The autopilot ends a headless race run itself; anything else needs a limit.
  bool autopilotRace = o.autopilot && sceneIndex(o.scene) == kRaceScene;
  if (headless && !m.frames && !o.seconds && !autopilotRace && !m.playback) m.frames = kDefaultHeadlessFrames;
  // A scripted journey goes on after the race; the run's limit ends it.
  if (o.autopilot)
    enableAutopilot(world, journeyEndsRun && o.presses.empty(),
                    o.autopilotMode == "line"  ? Autopilot::Mode::Line
                    : o.autopilotMode == "dry" ? Autopilot::Mode::Dry
                                               : Autopilot::Mode::Race);

  if (o.language)
    world.input().systemLanguage = kLanguageNames[static_cast<std::size_t>(*o.language)];
  else if (headless) world.input().systemLanguage = systemLanguageFromEnvironment([](const char* v) { return std::getenv(v); });
  if (!o.presses.empty() || !o.drags.empty() || !o.typings.empty()) {
    if (!m.window) {
      m.headlessRouter = std::make_unique<UiRouter>(world);
      m.headlessRouter->setWorldPicker([&world, &router = *m.headlessRouter](Vec2 pixel) {
        return pickCollider(world, pixel, router.screenSize());
      });
    }
    UiRouter& router = m.window ? m.window->router() : *m.headlessRouter;
    // Headless frames take no wall time, so a press would outrun the service's answers; it waits
    // for them instead (bounded), as a player presses once the screen has settled.
    PressScript::Settle settle;
    if (headless) {
      const auto launched = std::chrono::steady_clock::now();
      settle.web = &web;
      settle.wallSeconds = [launched] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - launched).count(); };
    }
    if (!o.presses.empty())
      world.addHooks((m.presses = std::make_unique<PressScript>(router, o.presses, std::move(settle))).get());
    if (!o.drags.empty()) world.addHooks((m.drags = std::make_unique<DragScript>(router, o.drags)).get());
    if (!o.typings.empty()) world.addHooks((m.typings = std::make_unique<TextScript>(router, o.typings)).get());
  }

  if (m.playback) {
    m.playback->start();
  } else {
    world.loadScene(sceneIndex(o.scene));
    world.flushSceneLoad();
  }
  return session;
}

bool GameSession::frame() {
  Impl& m = *impl_;
  World& world = m.world;
  if (m.finished || world.quitRequested()) return false;
  if (m.playback && m.playback->done()) return false;
  if (m.frames && static_cast<long>(world.time().frame) >= *m.frames) return false;
  if (m.o.seconds && static_cast<double>(world.time().unscaledMicros) * 1e-6 >= *m.o.seconds - 1e-9) return false;
  // Headless frames take no wall time, so game time would outrun the service's answers; while
  // a request is on its way, a frame lasts as long in wall time as in game time.
  if (m.o.headless && m.web->pending() > 0)
    std::this_thread::sleep_until(m.lastFrame + std::chrono::duration<double>(m.o.frameSeconds));
  const auto begin = std::chrono::steady_clock::now();
  m.lastFrame = begin;
  const int scene = world.activeSceneIndex();
  world.runFrame(m.clock->nextFrame());
  if (!m.o.frameTimesPath.empty())
    m.frameTimes.push_back({std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - begin).count(), scene});
  return true;
}

std::string GameSession::summaryLine() const {
  RunSummary s = summarizeRun(impl_->world);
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

World& GameSession::world() { return impl_->world; }

int GameSession::finish() {
  Impl& m = *impl_;
  if (m.finished) return 0;
  m.finished = true;
  if (!m.o.frameTimesPath.empty()) writeFrameTimes(m.o.frameTimesPath, m.frameTimes);
  const std::string summary = m.o.headless ? summaryLine() : std::string();
  if (m.recorder) m.recorder->finish(summary);
  int code = m.window ? m.window->exitCode() : 0;
  if (!m.o.headless && !m.window) code = 1;  // the window never opened
  // A journey whose press never came must not pass: its button never showed.
  if (m.presses && !m.presses->pending().empty()) {
    std::string names;
    for (const std::string& n : m.presses->pending()) names += (names.empty() ? "" : ", ") + n;
    std::fprintf(stderr, "kart: these presses never happened: %s\n", names.c_str());
    if (code == 0) code = kExitPressesMissed;
  }
  if (m.playback && m.o.headless &&
      ((!m.playback->recording().summary.empty() && summary != m.playback->recording().summary) || m.playback->misses() > 0)) {
    std::fprintf(stderr, "kart: the replay went another way than the recorded race (%d inputs or adverts missed); it ended:\n%s\n"
                 "where the recorded race ended:\n%s\n",
                 m.playback->misses(), summary.c_str(), m.playback->recording().summary.c_str());
    if (code == 0) code = RacePlayback::kDrifted;
  }
  if (m.presses) m.world.removeHooks(m.presses.get());
  if (m.drags) m.world.removeHooks(m.drags.get());
  if (m.typings) m.world.removeHooks(m.typings.get());
  m.world.clear();  // while the web client, adverts and store still exist
  return code;
}

}  // namespace kart
