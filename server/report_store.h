#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kart::service {

// One stored player report. Nothing about the sender is kept.
struct StoredReport {
  std::int64_t id = 0;
  std::int64_t receivedAt = 0;  // Unix seconds, UTC
  std::string text;
};

// Player reports in one SQLite file (WAL mode). One connection serialised
// by a mutex, so any thread may call any method.
class ReportStore {
 public:
  // Opens or creates the database at path (":memory:" for a private
  // in-memory one) and its table. Fails with SQLite's message.
  static Result<std::unique_ptr<ReportStore>> open(const std::string& path);

  ~ReportStore();
  ReportStore(const ReportStore&) = delete;
  ReportStore& operator=(const ReportStore&) = delete;

  // Stores text byte for byte; on success the row is committed and durable
  // before this returns, and its id is given back.
  Result<std::int64_t> add(std::int64_t receivedAt, const std::string& text);

  // All reports, oldest first.
  Result<std::vector<StoredReport>> list();

 private:
  explicit ReportStore(sqlite3* db);
  Result<Done> prepare();

  std::mutex mutex_;
  sqlite3* db_;
  sqlite3_stmt* insert_ = nullptr;
};

}  // namespace kart::service
