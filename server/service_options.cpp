/*
 * Turns the command line into one ServiceOptions value, or a one-line reason for refusing it. The
 * arguments are walked once from left to right; then come the checks on which options fit
 * together, and last the environment and built-in defaults for what no flag set. That order lets a
 * flag win over its variable, which is then not even read. The environment is reached only through
 * the callback the caller passes in.
 */
#include "service_options.h"

#include <algorithm>
#include <charconv>

#include "client_address.h"

namespace kart::service {
namespace {

using R = Result<ServiceOptions>;

// Both limits are inclusive and the whole text must be the number: "80x" stops at the x, so ptr is
// not end, and an empty text or one too big for long sets ec.
std::optional<long> parseNumber(const std::string& text, long lo, long hi) {
  long value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc{} || ptr != end || value < lo || value > hi) return std::nullopt;
  return value;
}

// Accepts HOST:PORT and [IPV6]:PORT.
bool parseListen(const std::string& text, ServiceOptions& options) {
  // The last colon is the one before the port, since an IPv6 host has its own: "[::1]:8080" splits
  // into "[::1]" and "8080", and the brackets are then cut off.
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string host = text.substr(0, colon);
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return false;
    host = host.substr(1, host.size() - 2);
  }
  const auto port = parseNumber(text.substr(colon + 1), 0, 65535);
  if (!port) return false;
  options.host = host;
  options.port = static_cast<int>(*port);
  return true;
}

// An empty variable counts as unset, so an empty XDG_DATA_HOME falls through to HOME.
std::optional<std::string> defaultDbPath(const ServiceOptions::Environment& env) {
  if (auto xdg = env("XDG_DATA_HOME"); xdg && !xdg->empty()) return *xdg + "/kart/service.db";
  if (auto home = env("HOME"); home && !home->empty()) return *home + "/.local/share/kart/service.db";
  return std::nullopt;
}

// An argument as it may be echoed in an error: a password in a URL ("scheme://user:secret@")
// is masked, so that a mistyped --db=postgresql://... does not print it.
std::string shown(const std::string& arg) {
  const std::size_t scheme = arg.find("://");
  if (scheme == std::string::npos) return arg;
  const std::size_t at = arg.find('@', scheme + 3);
  const std::size_t colon = arg.find(':', scheme + 3);
  if (at == std::string::npos || colon == std::string::npos || colon > at) return arg;
  return arg.substr(0, colon + 1) + "***" + arg.substr(at);
}

}  // namespace

R ServiceOptions::parse(const std::vector<std::string>& args, const Environment& env) {
  ServiceOptions options;
  std::size_t i = 0;
  // Only the first argument can be the command word; further on, "reports" is a flag's value or an
  // unknown argument.
  if (!args.empty() && args[0] == "reports") {
    options.command = Command::ListReports;
    i = 1;
  }
  bool listenGiven = false;
  bool dbGiven = false;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Help returns at once: later arguments, the checks and the environment are skipped, but a
    // mistake before it has already failed.
    if (arg == "--help" || arg == "-h") {
      options.command = Command::Help;
      return R::success(options);
    }
    if (arg == "--no-rate-limit") {
      options.rateLimit = false;
      continue;
    }
    // A flag listed here needs its own branch below, because the last else takes whatever is left
    // as --threads. The list is tested first so that an unknown last argument is called unknown,
    // not short of a value.
    const bool takesValue = arg == "--listen" || arg == "--db" || arg == "--cert" || arg == "--key" ||
                            arg == "--threads" || arg == "--max-connections" || arg == "--trust-proxy" || arg == "--loops" ||
                            arg == "--access-log" || arg == "--web";
    if (!takesValue) return R::failure("unknown argument: " + shown(arg));
    if (i + 1 >= args.size()) return R::failure(arg + " needs a value");
    const std::string& value = args[++i];
    if (arg == "--listen") {
      if (!parseListen(value, options)) return R::failure("--listen expects HOST:PORT, got: " + value);
      listenGiven = true;
    } else if (arg == "--db") {
      if (value.empty()) return R::failure("--db needs a path");
      options.dbPath = value;
      dbGiven = true;
    } else if (arg == "--web") {
      if (value.empty()) return R::failure("--web needs a folder");
      options.webDir = value;
    } else if (arg == "--cert") {
      options.certFile = value;
    } else if (arg == "--key") {
      options.keyFile = value;
    } else if (arg == "--access-log") {
      if (value.empty()) return R::failure("--access-log needs a file");
      options.accessLog = value;
    } else if (arg == "--loops") {
      // 0 is refused because it stands for one loop per core, and the check after the walk reads a
      // non-zero count as --loops given.
      const auto loops = parseNumber(value, 1, 64);
      if (!loops) return R::failure("--loops expects a number from 1 to 64");
      options.loops = static_cast<std::size_t>(*loops);
    } else if (arg == "--trust-proxy") {
      for (std::size_t start = 0; start <= value.size();) {
        const std::size_t comma = std::min(value.find(',', start), value.size());
        const auto address = ClientAddress::normalized(std::string_view(value).substr(start, comma - start));
        if (!address) return R::failure("--trust-proxy expects IP addresses separated by commas, got: " + value);
        options.trustedProxies.push_back(*address);
        start = comma + 1;
      }
    } else if (arg == "--max-connections") {
      const auto most = parseNumber(value, 1, 100000);
      if (!most) return R::failure("--max-connections expects a number from 1 to 100000");
      options.maxConnections = static_cast<std::size_t>(*most);
    } else {
      const auto threads = parseNumber(value, 1, 64);
      if (!threads) return R::failure("--threads expects a number from 1 to 64");
      options.threads = static_cast<std::size_t>(*threads);
    }
  }

  const bool serving = options.command == Command::Serve;
  // Help has already returned, so not serving means the reports command. Empty or 0 is the default
  // of these fields, so another value shows that the flag was given.
  if (!serving && (listenGiven || !options.certFile.empty() || !options.keyFile.empty() ||
                   !options.trustedProxies.empty() || !options.accessLog.empty() || options.loops != 0 ||
                   !options.webDir.empty())) {
    return R::failure("reports takes only --db");
  }
  if (options.certFile.empty() != options.keyFile.empty()) {
    return R::failure("--cert and --key go together");
  }
  // A malformed variable is an error only when it would be used: --listen or the reports command
  // leaves it unread.
  if (!listenGiven && serving) {
    if (auto listen = env("KART_SERVICE_LISTEN"); listen && !listen->empty() && !parseListen(*listen, options)) {
      return R::failure("KART_SERVICE_LISTEN expects HOST:PORT, got: " + *listen);
    }
  }
  if (!dbGiven) {
    if (auto db = env("KART_SERVICE_DB"); db && !db->empty()) {
      options.dbPath = *db;
    } else if (auto path = defaultDbPath(env)) {
      options.dbPath = *path;
      // Set for the built-in path alone, not for one from --db or KART_SERVICE_DB.
      options.dbPathIsDefault = true;
    } else {
      return R::failure("no --db given and neither XDG_DATA_HOME nor HOME is set");
    }
  }
  return R::success(options);
}

// The defaults quoted here are plain text: they must be changed together with the initial values
// in ServiceOptions and the variables read by parse.
std::string ServiceOptions::usage() {
  return "usage: kart-service [--listen HOST:PORT] [--db PATH|URL] [--cert FILE --key FILE]\n"
         "                    [--threads N] [--loops N] [--max-connections N]\n"
         "                    [--trust-proxy ADDR[,ADDR]] [--access-log FILE] [--no-rate-limit]\n                    [--web DIR]\n"
         "       kart-service reports [--db PATH|URL]\n"
         "       kart-service --help\n"
         "\n"
         "Serves the game's time, report and advert requests (POST /), or lists the\n"
         "stored reports.\n"
         "\n"
         "  --listen HOST:PORT  address to listen on (default 127.0.0.1:8080; port 0\n"
         "                      picks a free port). Env: KART_SERVICE_LISTEN\n"
         "  --db PATH|URL       report database: an SQLite file (default\n"
         "                      $XDG_DATA_HOME/kart/service.db or ~/.local/share/kart/service.db)\n"
         "                      or postgresql://[user@]host[:port]/dbname (PG* variables fill\n"
         "                      the rest; keep the password in PGPASSWORD or PGPASSFILE).\n"
         "                      Env: KART_SERVICE_DB\n"
         "  --cert, --key FILE  serve HTTPS with this PEM certificate and key\n"
         "  --threads N         threads that store reports (default 64)\n"
         "  --loops N           event loops sharing the port (default: one per core)\n"
         "  --max-connections N open connections at most, all loops together (default\n"
         "                      1024, fewer when descriptors are short); beyond it the\n"
         "                      longest-idle one is closed, or the newcomer gets a 503\n"
         "  --access-log FILE   append a line per request (method, path, status, body\n"
         "                      size), buffered; errors always go to stderr\n"
         "  --trust-proxy ADDR[,ADDR]  proxies whose X-Forwarded-For names the client (for\n"
         "                      the report limit); from any other peer the header is ignored\n"
         "  --no-rate-limit     accept any number of reports per address (benchmarks only)\n"
         "  --web DIR           also serve the files of DIR (the browser build) at / to\n"
         "                      GET and HEAD\n"
         "\n"
         "Prints \"listening on HOST:PORT\" on stdout once ready. SIGTERM or SIGINT stops\n"
         "the service within 2 s, after in-flight requests are answered.\n";
}

}  // namespace kart::service
