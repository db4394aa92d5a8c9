#include "platform/core/log.h"

#include <cstdio>

namespace kart {

namespace {
bool gLogEnabled = true;
}

void logLine(std::string_view source, std::string_view message) {
  if (!gLogEnabled) return;
  std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(source.size()), source.data(),
               static_cast<int>(message.size()), message.data());
}

void setLogEnabled(bool on) { gLogEnabled = on; }

}  // namespace kart
