#pragma once
#include <string_view>

namespace kart {

// One diagnostic line on stderr, prefixed with its source ("store", "ads", a component's name).
void logLine(std::string_view source, std::string_view message);
// Turns logging off (benchmarks) or back on.
void setLogEnabled(bool on);

}  // namespace kart
