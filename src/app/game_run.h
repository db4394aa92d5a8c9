#pragma once
#include "app/options.h"

namespace kart {

// Runs the game as the options say and returns the process exit code.
int runGame(const Options& options);

}  // namespace kart
