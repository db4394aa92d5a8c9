#pragma once
// The built kart run as a child process by the journey tests: its exit status and what it printed
// on standard output (the summary line of a headless run), the store read through `kart store`.
// KART_PATH is the executable, set by the build.
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

namespace kart::testing::process {

struct KartRun {
  int exitCode = -1;
  std::string out;
};

// `env` is put before the command, as in "LANG=C".
inline KartRun runKart(const std::string& args, const std::string& env) {
  KartRun r;
  const std::string command = env + (env.empty() ? "" : " ") + std::string(KART_PATH) + " " + args + " 2>/dev/null";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (std::fgets(buf.data(), static_cast<int>(buf.size()), p)) r.out += buf.data();
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

inline std::string storeValue(const std::string& store, const std::string& key) {
  KartRun r = runKart("store get " + key + " --store " + store, "");
  if (!r.out.empty() && r.out.back() == '\n') r.out.pop_back();
  return r.out;
}

// A field of the summary line as its JSON text (a string keeps its quotes).
inline std::string jsonField(const std::string& line, const std::string& key) {
  const std::string k = "\"" + key + "\":";
  const auto at = line.find(k);
  if (at == std::string::npos) return "(absent)";
  const auto end = line.find_first_of(",}", at + k.size());
  return line.substr(at + k.size(), end - at - k.size());
}

// A port on loopback with nobody listening, found by binding one and letting it go.
inline int freePort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  close(s);
  return ntohs(a.sin_port);
}

}  // namespace kart::testing::process
