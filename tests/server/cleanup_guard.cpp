/*
 * Runs a cleanup script when its owner goes away, even if the owning process is killed, by having
 * a shell wait for a pipe to close. The guard holds the write end and the shell reads the other,
 * so the kernel's closing of a dead process's descriptors is signal enough. Beside it are helpers
 * that run a command with a time limit, quote text for the shell and find an unused port.
 */
#include "cleanup_guard.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

extern char** environ;

namespace kart::testing {
namespace {

// Polls every 10 ms and returns the exit code, or -1 for death by signal, a waitpid error or a
// timeout. On timeout the child is killed and then reaped, so no zombie stays behind.
int waitFor(pid_t pid, int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (r < 0) return -1;
    if (std::chrono::steady_clock::now() >= until) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

pid_t spawnShell(const std::string& command, int stdinFd, bool ownSession) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicate on stdin loses the close-on-exec flag, so it survives into the shell while the
  // original descriptor does not.
  if (stdinFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdinFd, STDIN_FILENO);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // In a session of its own the child misses a Ctrl-C sent to the terminal's foreground group.
  if (ownSession) posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  std::string sh = "/bin/sh", c = "-c", line = command;
  std::vector<char*> argv{sh.data(), c.data(), line.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, "/bin/sh", &actions, &attr, argv.data(), environ) != 0) pid = -1;
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace

CleanupGuard::CleanupGuard(const std::string& script) {
  int fds[2];
  // Without close-on-exec the watcher would inherit the write end too, and its cat would never see
  // end of file.
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  // The watcher reads until the pipe closes: at our destructor or at our death.
  watcher_ = spawnShell("cat >/dev/null; " + script, fds[0], true);
  close(fds[0]);
  pipe_ = fds[1];
}

CleanupGuard::~CleanupGuard() {
  // Closing comes first: it is what lets the script start, and the wait then gives it up to 30
  // seconds.
  if (pipe_ >= 0) close(pipe_);
  if (watcher_ > 0) waitFor(watcher_, 30);
}

int runShell(const std::string& command, int seconds) {
  const pid_t pid = spawnShell(command, -1, false);
  return pid > 0 ? waitFor(pid, seconds) : -1;
}

std::string shellQuoted(const std::string& text) {
  std::string out = "'";
  // A single quote closes the string, adds an escaped quote and reopens it: it's becomes
  // 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

int freeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof addr;
  int port = -1;
  // The port is still zero here, so the kernel picks a free one and getsockname reads it back.
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) == 0)
    port = ntohs(addr.sin_port);
  close(fd);
  return port;
}

}  // namespace kart::testing
