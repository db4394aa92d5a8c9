#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace kart {

// Replaces the file at `path` with `bytes` so that, whatever happens meanwhile (a crash, a kill,
// a full disk), the file afterwards is either the old one or the new one, whole: the bytes go to
// a temporary file beside it, are flushed to the disk, and only then renamed over it. Returns
// the reason on failure (the old file is kept).
std::optional<std::string> writeFileAtomically(const std::string& path, std::string_view bytes);

// The whole file, or none if it cannot be read.
std::optional<std::string> readWholeFile(const std::string& path);

}  // namespace kart
