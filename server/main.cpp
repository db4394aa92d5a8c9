// kart-service: the game's small web service. See `kart-service --help`.
#include <pthread.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http_service.h"
#include "app/version.h"
#include "platform/store/sqlite_file_name.h"
#include "rate_limiter.h"
#include "report_listing.h"
#include "report_store.h"
#include "request_handler.h"
#include "service_options.h"
#include "static_site.h"

using namespace kart::service;

namespace {

// Exit status for a command line that does not parse; failures after parsing return 1, so a
// calling script can tell the two apart.
constexpr int kUsageError = 2;

// Handed to ServiceOptions::parse as its lookup. An unset variable gives nullopt and one set to
// nothing gives an empty string, so the parser can tell them apart. The value is copied out of the
// process environment.
std::optional<std::string> environment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

// The listing goes to stdout and errors go to stderr, so redirected output holds nothing but
// reports.
int listReports(ReportStore& store) {
  auto reports = store.list();
  if (!reports.ok()) {
    std::fprintf(stderr, "kart-service: %s\n", reports.error().c_str());
    return 1;
  }
  std::cout << ReportListing::format(reports.value()) << std::flush;
  return 0;
}

// Builds the handler and the HTTP service on this stack frame, then waits here while a second
// thread serves. The handler holds plain pointers to limiter and site, and the service needs the
// handler alive; service is declared after all three, so it is destroyed before them. stopSignals
// must already be blocked in the calling thread.
int serve(const ServiceOptions& options, ReportStore& store, const sigset_t& stopSignals) {
  RateLimiter limiter(10, std::chrono::minutes(1));
  RequestHandler handler(store, options.rateLimit ? &limiter : nullptr);
  std::unique_ptr<StaticSite> site;
  if (!options.webDir.empty()) {
    auto loaded = StaticSite::load(options.webDir);
    if (!loaded.ok()) {
      std::fprintf(stderr, "kart-service: %s\n", loaded.error().c_str());
      return 1;
    }
    site = std::move(loaded).value();
    // Ownership stays with the local site. Without a web directory this call is skipped.
    handler.serveSite(site.get());
  }
  HttpService::Config config;
  config.threads = options.threads;
  config.loops = options.loops;
  config.accessLog = options.accessLog;
  config.maxConnections = options.maxConnections;
  config.certFile = options.certFile;
  config.keyFile = options.keyFile;
  config.trustedProxies = options.trustedProxies;
  auto service = HttpService::create(handler, config);
  if (!service.ok()) {
    std::fprintf(stderr, "kart-service: %s\n", service.error().c_str());
    return 1;
  }
  HttpService& http = *service.value();
  auto port = http.bind(options.host, options.port);
  if (!port.ok()) {
    std::fprintf(stderr, "kart-service: %s\n", port.error().c_str());
    return 1;
  }
  // A colon in the host means an IPv6 literal, which needs brackets to keep the port readable: ::1
  // with port 8080 prints as [::1]:8080. The port printed is the one bind() returned, so a request
  // for port 0 shows the port really taken.
  const bool ipv6 = options.host.find(':') != std::string::npos;
  std::printf("listening on %s%s%s:%d\n", ipv6 ? "[" : "", options.host.c_str(), ipv6 ? "]" : "", port.value());
  // Stdout is fully buffered when it is a pipe or a file; without the flush, a process waiting for
  // this line would not see it while the service runs.
  std::fflush(stdout);

  auto served = std::async(std::launch::async, [&http] { return http.serve(); });
  bool signalled = false;
  // 200 ms per wait. sigtimedwait returns the signal number, or -1 on a timeout, and the loop then
  // checks whether serve() ended by itself, so a failed event loop is noticed within about a fifth
  // of a second.
  const timespec tick{0, 200'000'000};
  while (!signalled && served.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    signalled = sigtimedwait(&stopSignals, nullptr, &tick) > 0;
  }
  // stop() does nothing before the accept loop has started, so repeat it
  // until serve() has returned; by then every accepted request is answered.
  while (served.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) http.stop();
  // Does not block, since the loop above ends only once the result is ready. After a signal the
  // exit status is 0 whatever ok says; otherwise ok decides it.
  const bool ok = served.get();
  if (signalled) {
    std::fprintf(stderr, "kart-service: stopped\n");
    return 0;
  }
  std::fprintf(stderr, "kart-service: %s\n", ok ? "stopped" : "accept loop failed");
  return ok ? 0 : 1;
}

// ps and /proc show a process's command line to every user: a password inside a --db URL is
// blanked there once the options hold their own copy.
void hidePasswords(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!ReportStore::isPostgres(arg)) continue;
    const std::size_t start = arg.find("//") + 2;
    const std::size_t at = arg.find('@', start);
    const std::size_t colon = arg.find(':', start);
    if (at == std::string::npos || colon == std::string::npos || colon > at) continue;
    // Writes into argv itself, as arg is only a copy. The length stays the same, so the write
    // keeps within the original string.
    for (std::size_t k = colon + 1; k < at; ++k) argv[i][k] = '*';
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Blocked before any thread starts, so every worker inherits the mask and
  // the signals are only ever taken by sigtimedwait in serve().
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // A client hanging up mid-answer must not kill the service.
  std::signal(SIGPIPE, SIG_IGN);

  // Handled before parsing, and only as the sole argument, so it needs no valid options or
  // database.
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::printf("%s\n", kart::versionLine("kart-service").c_str());
    return 0;
  }
  auto parsed = ServiceOptions::parse(std::vector<std::string>(argv + 1, argv + argc), environment);
  if (!parsed.ok()) {
    std::fprintf(stderr, "kart-service: %s\n%s", parsed.error().c_str(), ServiceOptions::usage().c_str());
    return kUsageError;
  }
  const ServiceOptions& options = parsed.value();
  hidePasswords(argc, argv);
  if (options.command == ServiceOptions::Command::Help) {
    std::fputs(ServiceOptions::usage().c_str(), stdout);
    return 0;
  }
  const bool postgres = ReportStore::isPostgres(options.dbPath);
  // A path is a path: never an SQLite URI or the in-memory name.
  const std::string dbFile = postgres ? options.dbPath : kart::sqliteFileName(options.dbPath);
  if (!postgres && options.command == ServiceOptions::Command::ListReports && !std::filesystem::exists(dbFile)) {
    std::fprintf(stderr, "kart-service: no report database at %s\n", options.dbPath.c_str());
    return 1;
  }
  // Only the default location gets its directories made. A directory that already exists is not an
  // error here. Listing a missing database file has returned by now, so it leaves no new
  // directories behind.
  if (options.dbPathIsDefault) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(options.dbPath).parent_path(), error);
    if (error) {
      std::fprintf(stderr, "kart-service: cannot create the database directory: %s\n", error.message().c_str());
      return 1;
    }
  }
  const auto use = options.command == ServiceOptions::Command::ListReports ? ReportStore::Use::List : ReportStore::Use::Serve;
  auto store = ReportStore::open(dbFile, use);
  if (!store.ok()) {
    std::fprintf(stderr, "kart-service: %s\n", store.error().c_str());
    return 1;
  }
  // The store is owned here until main returns, so it outlives whichever command borrows it.
  if (options.command == ServiceOptions::Command::ListReports) return listReports(*store.value());
  return serve(options, *store.value(), stopSignals);
}
