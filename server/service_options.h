#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "result.h"

namespace kart::service {

// The command line of kart-service, after environment defaults.
struct ServiceOptions {
  enum class Command { Serve, ListReports, Help };

  Command command = Command::Serve;
  std::string host = "127.0.0.1";
  int port = 8080;
  std::string dbPath;
  bool dbPathIsDefault = false;  // the caller creates its directory
  std::string certFile;
  std::string keyFile;
  std::size_t threads = 64;
  std::size_t loops = 0;  // event loops; 0: one per core the process may run on
  std::size_t maxConnections = 1024;
  std::string accessLog;  // empty: no line per request
  bool rateLimit = true;
  std::vector<std::string> trustedProxies;  // normalized; X-Forwarded-For counts only from these
  std::string webDir;  // --web DIR: its files served at "/" beside the protocol

  // Returns the value of an environment variable, or nullopt when unset.
  using Environment = std::function<std::optional<std::string>(const std::string&)>;

  // Parses args (without the program name). Flags beat KART_SERVICE_LISTEN
  // and KART_SERVICE_DB, which beat the built-in defaults; the default db is
  // $XDG_DATA_HOME/kart/service.db, else $HOME/.local/share/kart/service.db.
  // Fails with a one-line reason on anything it does not understand.
  static Result<ServiceOptions> parse(const std::vector<std::string>& args, const Environment& env);

  // The --help text, also shown after a usage error.
  static std::string usage();
};

}  // namespace kart::service
