#pragma once
#include "app/options.h"

namespace kart {

// The exit code of a run in which some --press never happened (its button never showed).
constexpr int kExitPressesMissed = 3;

// Runs the game as the options say and returns the process exit code.
int runGame(const Options& options);

}  // namespace kart
