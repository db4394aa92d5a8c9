/*
 * Spawns the service as a child process, reads its output through pipes and collects its exit
 * code. start is for a child that keeps running: it reads stdout until the port is announced, then
 * hands pid, pipe and port to a ServiceProcess, whose stop or destructor ends the child. run is
 * for commands that finish by themselves and gathers both output streams until they close. Either
 * way the child is collected through killAndReap.
 */
#include "service_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace kart::testing {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kDeadline = std::chrono::seconds(10);

// Clamped at 0 because poll takes a negative timeout as wait forever.
int remainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// The pointers aim into storage, so they are taken once the strings are in place, and the object
// must outlive the spawn call unchanged. The null pointer ends the list.
struct Argv {
  std::vector<std::string> storage;
  std::vector<char*> pointers;
  explicit Argv(std::vector<std::string> items) : storage(std::move(items)) {
    for (auto& s : storage) pointers.push_back(s.data());
    pointers.push_back(nullptr);
  }
};

std::vector<std::string> environmentWith(const ServiceProcess::Environment& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    // The = is part of the match, so replacing HOME leaves HOMEPAGE=x alone.
    for (const auto& [name, value] : extra) replaced |= entry.rfind(name + "=", 0) == 0;
    if (!replaced) env.push_back(entry);
  }
  for (const auto& [name, value] : extra) env.push_back(name + "=" + value);
  return env;
}

// Waits for pid until deadline; the exit code, or -1 on timeout or signal.
int reap(pid_t pid, Clock::time_point deadline) {
  while (true) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (r < 0) return -1;
    if (Clock::now() >= deadline) return -2;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Waits first, so that a child already on its way out can finish; SIGKILL follows only when reap
// gives -2, its code for still running at the deadline. The second reap collects the killed child.
int killAndReap(pid_t pid) {
  int code = reap(pid, Clock::now() + kDeadline);
  if (code == -2) {
    kill(pid, SIGKILL);
    reap(pid, Clock::now() + kDeadline);
    code = -1;
  }
  return code;
}

}  // namespace

std::string ServiceProcess::executable() { return KART_SERVICE_PATH; }

std::unique_ptr<ServiceProcess> ServiceProcess::start(const std::string& dbPath, const std::string& logPath,
                                                      const std::vector<std::string>& extraArgs,
                                                      const std::vector<std::string>& launcher) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return nullptr;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  std::vector<std::string> args = launcher;
  for (const std::string& arg : {executable(), std::string("--listen"), std::string("127.0.0.1:0"), std::string("--db"), dbPath})
    args.push_back(arg);
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  Argv argv(args);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv.pointers[0], &actions, nullptr, argv.pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's copy of the write end closed, a child that dies early shows up as end of
  // file in the loop below, not as a wait to the deadline.
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return nullptr;
  }

  std::string line;
  const auto deadline = Clock::now() + kDeadline;
  while (line.find('\n') == std::string::npos && Clock::now() < deadline) {
    pollfd fd{out[0], POLLIN, 0};
    if (poll(&fd, 1, remainingMs(deadline)) <= 0) break;
    char buffer[256];
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    line.append(buffer, static_cast<std::size_t>(n));
  }
  const std::string prefix = "listening on 127.0.0.1:";
  int port = 0;
  if (line.rfind(prefix, 0) == 0) port = std::atoi(line.c_str() + prefix.size());
  if (port <= 0) {
    kill(pid, SIGKILL);
    killAndReap(pid);
    close(out[0]);
    return nullptr;
  }
  // The read end stays open for the object's life: with no reader left, a later write to stdout
  // would raise SIGPIPE in the child.
  return std::unique_ptr<ServiceProcess>(new ServiceProcess(pid, out[0], port));
}

ServiceProcess::Output ServiceProcess::run(const std::vector<std::string>& args, const Environment& env) {
  Output result;
  int out[2];
  int err[2];
  if (pipe2(out, O_CLOEXEC) != 0) return result;
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  std::vector<std::string> all{executable()};
  all.insert(all.end(), args.begin(), args.end());
  Argv argv(all);
  Argv envp(environmentWith(env));
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv.pointers[0], &actions, nullptr, argv.pointers.data(), envp.pointers.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  if (rc == 0) {
    const auto deadline = Clock::now() + kDeadline;
    // Both pipes are drained together, since a child blocked on a full stderr pipe would never get
    // to close stdout. A finished stream has its fd set to -1, which poll skips.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0 && poll(fds, 2, remainingMs(deadline)) > 0) {
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || fds[i].revents == 0) continue;
        char buffer[4096];
        const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) {
          sinks[i]->append(buffer, static_cast<std::size_t>(n));
        } else {
          fds[i].fd = -1;
          --open;
        }
      }
    }
    if (open > 0) kill(pid, SIGKILL);
    result.exitCode = killAndReap(pid);
  }
  close(out[0]);
  close(err[0]);
  return result;
}

int ServiceProcess::stop() {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  const int code = killAndReap(pid_);
  // Makes the destructor's stop do nothing and keeps a pid the system may have reused from being
  // signalled.
  pid_ = -1;
  return code;
}

ServiceProcess::~ServiceProcess() {
  stop();
  close(stdoutFd_);
}

}  // namespace kart::testing
