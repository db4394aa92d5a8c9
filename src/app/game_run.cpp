#include "app/game_run.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/game_session.h"
#include "app/settings.h"
#include "platform/store/sqlite_store.h"
#include "platform/web/curl_web_client.h"

namespace kart {

int runGame(const Options& o) {
  LoadedSettings settings = loadSettings(o, [](const char* name) { return std::getenv(name); });
  for (const auto& w : settings.warnings) std::fprintf(stderr, "kart: %s\n", w.c_str());
  // Never null: a store that cannot be written keeps what it could read, and says so.
  std::unique_ptr<Store> store = SqliteStore::open(settings.storePath);
  CurlWebClient web;
  // A screenshot is of the same frame every time: its frames take the fixed time.
  std::unique_ptr<GameSession> session =
      GameSession::start(o, settings, *store, web, o.headless, o.headless || !o.screenshotPath.empty());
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
