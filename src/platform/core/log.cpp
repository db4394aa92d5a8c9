/*
 * Prints diagnostic lines to stderr, filtered by one global switch and one global level. Ordinary
 * lines must pass logsAt first; a failed assert skips that filter, writes directly and then may
 * abort.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kart {

namespace {
bool gLogEnabled = true;
LogLevel gLogLevel = LogLevel::Info;

void write(std::string_view source, std::string_view message) {
  // A string_view need not end in a null, so its length is passed as the precision.
  std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(source.size()), source.data(),
               static_cast<int>(message.size()), message.data());
}

bool abortsOnAssert() {
#ifndef NDEBUG
  return true;
#else
  const char* test = std::getenv("KART_TEST");
  // Unset, empty or beginning with 0 means carry on after a failed assert.
  return test && *test && *test != '0';
#endif
}
}  // namespace

void setLogLevel(LogLevel level) { gLogLevel = level; }

// Later enumerators are more verbose: at Warn, errors and warnings pass but Info does not.
bool logsAt(LogLevel level) { return gLogEnabled && level <= gLogLevel; }

// An unknown name leaves the caller's level unchanged.
bool logLevelFromName(std::string_view name, LogLevel& level) {
  if (name == "error") level = LogLevel::Error;
  else if (name == "warn") level = LogLevel::Warn;
  else if (name == "info") level = LogLevel::Info;
  else return false;
  return true;
}

void logLine(std::string_view source, std::string_view message) { logLine(LogLevel::Warn, source, message); }

void logLine(LogLevel level, std::string_view source, std::string_view message) {
  if (logsAt(level)) write(source, message);
}

void setLogEnabled(bool on) { gLogEnabled = on; }

void assertFailed(const char* condition, std::string_view message, const char* file, int line) {
  std::string text = std::string(file) + ":" + std::to_string(line) + ": " + condition + ": ";
  text.append(message);
  write("assert", text);
  if (abortsOnAssert()) std::abort();
}

}  // namespace kart
