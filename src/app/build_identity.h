#pragma once
#include <string>

namespace kart {

// What tells this build from any other: a fingerprint of the running executable itself, so a
// recording is only ever played back exactly by the build that made it. Read once, when first
// asked (a few milliseconds).
const std::string& buildId();

}  // namespace kart
