#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kart::testing {

// A kart-service child process for tests. Every wait has a deadline, so a
// hung or crashed service fails the test instead of stalling the suite.
class ServiceProcess {
 public:
  struct Output {
    int exitCode = -1;  // -1 when it did not exit in time or died of a signal
    std::string out;
    std::string err;
  };
  using Environment = std::vector<std::pair<std::string, std::string>>;

  // Path of the kart-service executable under test.
  static std::string executable();

  // Starts `kart-service --listen 127.0.0.1:0 --db dbPath extraArgs...` and
  // waits up to 10 s for its "listening on" line. Its log goes to logPath.
  // nullptr when it did not come up. A launcher (e.g. {"prlimit", "--nofile=64:64", "--"}) is
  // run in front of it, found on PATH, and must exec the service in the same process.
  static std::unique_ptr<ServiceProcess> start(const std::string& dbPath, const std::string& logPath,
                                               const std::vector<std::string>& extraArgs = {},
                                               const std::vector<std::string>& launcher = {});

  // Runs kart-service with args to completion (10 s at most) and captures
  // its output; env entries are added to the current environment.
  static Output run(const std::vector<std::string>& args, const Environment& env = {});

  ~ServiceProcess();
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;

  int port() const { return port_; }
  pid_t pid() const { return pid_; }

  // Sends SIGTERM and waits up to 10 s; gives the exit code, or -1 when it
  // had to be killed or died of a signal.
  int stop();

 private:
  ServiceProcess(pid_t pid, int stdoutFd, int port) : pid_(pid), stdoutFd_(stdoutFd), port_(port) {}

  pid_t pid_;
  int stdoutFd_;
  int port_;
};

}  // namespace kart::testing
