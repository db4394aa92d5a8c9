// In-process costs behind the wrk figures of run.sh: the handler alone, and
// a committed insert (synchronous=FULL) on a real file.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "rate_limiter.h"
#include "report_store.h"
#include "request_handler.h"

namespace {

using namespace kart::service;

// Returns a database path in a new directory of its own, or ":memory:" when the directory can't be
// made. mkdtemp fills in the X's inside the string's own buffer, so pattern afterwards holds the
// real name.
std::string tempDbPath() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kart-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return ":memory:";
  return pattern + "/bench.db";
}

void BM_HandleTimeQuery(benchmark::State& state) {
  auto store = std::move(ReportStore::open(":memory:")).value();
  RequestHandler handler(*store, nullptr);
  const ServiceRequest request{"POST", "/", "application/x-www-form-urlencoded", "time=true", "127.0.0.1"};
  for (auto _ : state) benchmark::DoNotOptimize(handler.handle(request));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HandleTimeQuery);

void BM_RateLimiterManyAddresses(benchmark::State& state) {
  RateLimiter limiter(10, std::chrono::minutes(1));
  std::size_t i = 0;
  for (auto _ : state) {
    // The counter makes 8192 distinct keys, "10.0.0" to "10.0.8191", and then starts over: call
    // 8192 uses "10.0.0" again. Building the key and reading the clock are part of the measured
    // time.
    benchmark::DoNotOptimize(limiter.allow("10.0." + std::to_string(i % 8192), RateLimiter::Clock::now()));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RateLimiterManyAddresses);

void BM_StoreReportOnDisk(benchmark::State& state) {
  const std::string path = tempDbPath();
  {
    auto store = std::move(ReportStore::open(path)).value();
    const std::string text(200, 'r');
    for (auto _ : state) {
      if (!store->add(1700000000, text).ok()) state.SkipWithError("insert failed");
    }
    state.SetItemsProcessed(state.iterations());
  }
  // The inner block has closed the store by now. For ":memory:" the parent path is empty and
  // nothing is removed; the error code overload reports a failure without throwing.
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(path).parent_path(), ignored);
}
// Waiting for the disk uses little CPU time, so the rate is taken from wall time.
BENCHMARK(BM_StoreReportOnDisk)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
