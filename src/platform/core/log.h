#pragma once
#include <string_view>

// Two levels of error handling in the engine and the game:
//  - Bad data (a saved value out of range, an object a scene lacks, a failed request or file):
//    log it with logLine, naming the component or service, and return a safe value, so that the
//    game keeps running. The player sees a popup where it matters.
//  - Programmer errors (a broken invariant, a call the contract forbids, a name nobody
//    registered): KART_ASSERT(cond, msg), the one assert of the engine and the game.
//    A failed assert logs the condition, the message and where it is, then aborts in debug builds
//    and in test runs (KART_TEST set in the environment), so that the fault is found at its
//    cause. A release build of the game logs and carries on, so the code after an assert takes a
//    safe course of its own: it ignores the call, or hands back a stand-in (a magenta picture,
//    a race state of no world). Only where there is nothing to hand back does it stop as well
//    (World::store() without a store).
#define KART_ASSERT(cond, msg)                                                   \
  do {                                                                           \
    if (!(cond)) ::kart::assertFailed(#cond, (msg), __FILE__, __LINE__);         \
  } while (false)

namespace kart {

// How much goes to stderr: errors (the run cannot go on as asked), warnings (bad data the game
// works around; logLine's level) and info (what a scripted run did, a missing sound card).
// Everything by default; KART_LOG=error|warn|info or --quiet (error) set it at start.
enum class LogLevel { Error, Warn, Info };
void setLogLevel(LogLevel level);
bool logsAt(LogLevel level);
// "error", "warn" or "info"; false for anything else.
bool logLevelFromName(std::string_view name, LogLevel& level);

// One diagnostic line on stderr, prefixed with its source ("store", "ads", a component's name).
void logLine(std::string_view source, std::string_view message);
void logLine(LogLevel level, std::string_view source, std::string_view message);
// Turns logging off (benchmarks) or back on.
void setLogEnabled(bool on);

// Called by KART_ASSERT; logs even while logging is off.
[[gnu::cold]] void assertFailed(const char* condition, std::string_view message, const char* file, int line);

}  // namespace kart
