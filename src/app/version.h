#pragma once
#include <string>

namespace kart {

// The project's version from CMake ("1.0.0").
const char* kartVersion();
// The git commit the build was made from (12 hex digits), or empty outside a git checkout.
const char* kartCommit();
// What `--version` prints: "kart 1.0.0 (commit 0123456789ab)", or "kart 1.0.0" without a commit.
std::string versionLine(const std::string& program);

}  // namespace kart
