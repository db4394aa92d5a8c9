#pragma once
// The best finished race on record, kept in a file beside the store as a recording (so it can be
// replayed too). A file that cannot serve (damaged, cut short, not a recording, of another course
// or of an unfinished race) is moved aside to PATH.damaged with a log line; the game goes on as if
// there were no best race.
#include <cstdint>
#include <optional>
#include <string>

#include "app/race_recording.h"

namespace kart {

std::string bestRacePath(const std::string& storePath);

std::optional<RaceRecording> loadBestRace(const std::string& path, std::uint64_t course);
// Replaces the file atomically: a crash while writing keeps the earlier best. False (logged) on
// failure.
bool saveBestRace(const std::string& path, const RaceRecording& recording);

}  // namespace kart
