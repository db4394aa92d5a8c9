#include "app/game_run.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "app/game_session.h"
#include "app/race_playback.h"
#include "app/settings.h"
#include "platform/core/log.h"
#include "platform/store/memory_store.h"
#include "platform/store/sqlite_store.h"
#include "platform/web/curl_web_client.h"

namespace kart {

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
  CurlWebClient web;
  // A screenshot is of the same frame every time: its frames take the fixed time.
  std::unique_ptr<GameSession> session = GameSession::start(o, settings, *store, web, o.headless,
                                                            o.headless || !o.screenshotPath.empty(), std::move(replayed));
  if (!session) return 1;
  while (session->frame()) {
  }
  if (o.headless) {
    std::printf("%s\n", session->summaryLine().c_str());
    std::fflush(stdout);
  }
  return session->finish();
}

}  // namespace kart
