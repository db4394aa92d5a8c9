#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/game_run.h"
#include "app/options.h"
#include "app/settings.h"
#include "app/store_command.h"
#include "app/version.h"
#include "platform/core/log.h"
#include "platform/store/sqlite_store.h"
#include "platform/window/app_main.h"

int main(int argc, char** argv) {
#ifdef SIGXFSZ
  // A file-size limit (ulimit -f) would kill the game at the write that passes it; ignored, the
  // write fails with EFBIG and takes the path of a full disk: the store says so, play goes on.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  std::vector<std::string> args(argv + 1, argv + argc);
  kart::ParseResult parsed = kart::parseOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "kart: %s\n\n%s", parsed.error.c_str(), kart::usageText().c_str());
    return 2;
  }
  const kart::Options& o = parsed.options;
  if (o.help) {
    std::fputs(kart::usageText().c_str(), stdout);
    return 0;
  }
  if (o.version) {
    std::printf("%s\n", kart::versionLine("kart").c_str());
    return 0;
  }
  if (const char* level = std::getenv("KART_LOG"); level && *level) {
    kart::LogLevel l;
    if (kart::logLevelFromName(level, l)) kart::setLogLevel(l);
    else std::fprintf(stderr, "kart: KART_LOG must be error, warn or info, not %s; logging everything\n", level);
  }
  if (o.quiet) kart::setLogLevel(kart::LogLevel::Error);
  if (o.storeCommand) {
    // Arguments first: a usage error must not create, read or move any file.
    kart::StoreCommandParse command = kart::parseStoreCommand(o.storeArgs);
    if (!command.error.empty()) {
      std::cerr << command.error;
      return 2;
    }
    kart::LoadedSettings settings = kart::loadSettings(o, [](const char* name) { return std::getenv(name); });
    if (kart::logsAt(kart::LogLevel::Warn))
      for (const auto& w : settings.warnings) std::fprintf(stderr, "kart: %s\n", w.c_str());
    // Reading never creates, moves or changes a file.
    auto store = kart::SqliteStore::open(settings.storePath, command.command.writes() ? kart::SqliteStore::Access::ReadWrite
                                                                                      : kart::SqliteStore::Access::Read);
    if (!store->readable()) {
      std::fprintf(stderr, "kart store: cannot read the store: %s\n", store->saveProblem().c_str());
      return 1;
    }
    if (!store->found()) std::fprintf(stderr, "kart store: %s\n", store->saveProblem().c_str());
    return kart::runStoreCommand(command.command, *store, std::cout, std::cerr);
  }
  return kart::runGame(o);
}
