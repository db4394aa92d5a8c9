#pragma once
// A fingerprint of the course the race scene is built from: every placement of the track data.
// A recording made on another course cannot be played back exactly, and its ghost would drive
// beside the road.
#include <cstdint>

namespace kart {

std::uint64_t courseFingerprint();

}  // namespace kart
