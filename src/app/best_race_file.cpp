/*
 * Reads and writes the best race's recording. Loading reads the bytes, decodes them, then checks
 * the course and that the race was finished; a file failing any step after the read is renamed, so
 * the next load does not meet it again.
 */
#include "app/best_race_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/atomic_file.h"
#include "platform/core/log.h"

namespace kart {

namespace {

void setAside(const std::string& path, const std::string& why) {
  // On POSIX, rename replaces an existing target, so only the latest damaged file is kept.
  const std::string aside = path + ".damaged";
  if (std::rename(path.c_str(), aside.c_str()) == 0)
    logLine("best race", why + ": moved aside to " + aside + "; racing without a ghost");
  else
    logLine("best race", why + "; cannot move it aside (" + std::strerror(errno) + "); racing without a ghost");
}

}  // namespace

std::string bestRacePath(const std::string& storePath) { return storePath + ".best-race"; }

std::optional<RaceRecording> loadBestRace(const std::string& path, std::uint64_t course) {
  std::optional<std::string> bytes = readWholeFile(path);
  if (!bytes) {
    // ENOENT just means no best race has been saved yet, so it stays silent; other read errors are
    // logged and the file is left in place.
    if (errno != ENOENT) logLine("best race", "cannot read " + path + ": " + std::strerror(errno));
    return std::nullopt;
  }
  DecodedRecording d = decodeRecording(*bytes);
  if (!d.recording) {
    setAside(path, path + ": " + d.error);
    return std::nullopt;
  }
  if (d.recording->course != course) {
    setAside(path, path + " is a race on another course");
    return std::nullopt;
  }
  if (!d.recording->race.clock || d.recording->race.poses.empty()) {
    setAside(path, path + " holds no finished race");
    return std::nullopt;
  }
  return std::move(d.recording);
}

bool saveBestRace(const std::string& path, const RaceRecording& recording) {
  // A value here is the problem's text, so an empty optional means success.
  if (std::optional<std::string> problem = writeFileAtomically(path, encodeRecording(recording))) {
    logLine("best race", "the new best race is not kept: " + *problem);
    return false;
  }
  return true;
}

}  // namespace kart
