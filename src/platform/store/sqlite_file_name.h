#pragma once
#include <string>
#include <strings.h>

namespace kart {

// SQLite reads a name starting with "file:" as a URI (with ?mode=memory and friends) and
// ":memory:" as no file at all; a path the user gives must always name a file, so those two
// forms are turned into the same file seen from the current directory.
inline std::string sqliteFileName(const std::string& path) {
  if (path == ":memory:" || strncasecmp(path.c_str(), "file:", 5) == 0) return "./" + path;
  return path;
}

}  // namespace kart
