#pragma once

#include <sys/types.h>

#include <string>

namespace kart::testing {

// Runs a shell script when it goes away, and also when the test process dies without running
// destructors (a crash, a sanitizer abort, a kill on timeout): the script is held by a watcher
// process in its own session that starts it once the pipe from this process closes. For
// servers a test starts (a database, a proxy) that would otherwise outlive a failed run.
class CleanupGuard {
 public:
  explicit CleanupGuard(const std::string& script);
  ~CleanupGuard();  // runs the script and waits up to 30 s for it
  CleanupGuard(const CleanupGuard&) = delete;
  CleanupGuard& operator=(const CleanupGuard&) = delete;

 private:
  pid_t watcher_ = -1;
  int pipe_ = -1;
};

// Runs a shell command line, waiting at most `seconds`; its exit code, -1 on a signal or timeout.
int runShell(const std::string& command, int seconds = 60);

// Single-quotes text for the shell.
std::string shellQuoted(const std::string& text);

// A TCP port on 127.0.0.1 that was free a moment ago.
int freeLoopbackPort();

}  // namespace kart::testing
