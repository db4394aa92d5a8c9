// Latency of the saved-data store on a real file: durable writes and cached reads.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "platform/store/sqlite_store.h"

namespace kart {
namespace {

// Makes a fresh directory for each call, so no run meets an earlier database. mkdtemp writes the
// final name over the X's, which is why the template is a local array and not a literal.
std::string benchPath() {
  char tmpl[] = "/tmp/kart-store-bench-XXXXXX";
  return std::string(mkdtemp(tmpl)) + "/store.db";
}

void BM_StoreDurableWrite(benchmark::State& state) {
  std::string path = benchPath();
  auto store = SqliteStore::open(path);
  std::int32_t i = 0;
  // The value grows with each write, so no write repeats the number already stored.
  for (auto _ : state) store->setInt("Money", ++i);
  state.SetLabel("target: median <= 40 us");
  // Closes the database before its directory is deleted; the path was copied beforehand.
  store.reset();
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_StoreDurableWrite)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StoreRead(benchmark::State& state) {
  std::string path = benchPath();
  auto store = SqliteStore::open(path);
  for (int k = 0; k < 100; ++k) store->setInt("K" + std::to_string(k), k);
  // Built once outside the loop, so making the string is not timed.
  std::string key = "K42";
  for (auto _ : state) benchmark::DoNotOptimize(store->getInt(key));
  store.reset();
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_StoreRead)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace kart

BENCHMARK_MAIN();
