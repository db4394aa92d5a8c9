#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "group_commit.h"
#include "report_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kart::service {

// Player reports in one SQLite file (WAL mode, synchronous=FULL): the store of `./play` and of
// a service on one machine. One connection; reports that arrive together share a transaction.
class SqliteReportStore : public ReportStore {
 public:
  // The schema this build writes, kept in PRAGMA user_version.
  static constexpr int kSchemaVersion = 1;

  // Opens or creates the database at path and its table. Fails with SQLite's message, or when
  // the file was written by a newer schema.
  static Result<std::unique_ptr<SqliteReportStore>> open(const std::string& path, Use use);

  ~SqliteReportStore() override;
  SqliteReportStore(const SqliteReportStore&) = delete;
  SqliteReportStore& operator=(const SqliteReportStore&) = delete;

  Result<std::int64_t> add(std::int64_t receivedAt, const std::string& text) override;
  Result<std::vector<StoredReport>> list() override;

 private:
  explicit SqliteReportStore(sqlite3* db);
  Result<Done> prepare();
  Result<std::vector<std::int64_t>> commit(const std::vector<const GroupCommit::Report*>& reports);

  std::mutex mutex_;
  sqlite3* db_;
  sqlite3_stmt* insert_ = nullptr;
  GroupCommit group_;
};

}  // namespace kart::service
