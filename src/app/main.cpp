#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/game_run.h"
#include "app/options.h"
#include "app/store_command.h"
#include "platform/store/sqlite_store.h"

int main(int argc, char** argv) {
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
  if (o.storeCommand) {
    std::string path = o.storePath.empty() ? kart::SqliteStore::defaultPath() : o.storePath;
    auto store = kart::SqliteStore::open(path);
    if (!store) return 1;
    return kart::runStoreCommand(o.storeArgs, *store, std::cout, std::cerr);
  }
  return kart::runGame(o);
}
