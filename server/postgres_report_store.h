#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "group_commit.h"
#include "report_store.h"

struct pg_conn;

namespace kart::service {

// Player reports in PostgreSQL, for several instances behind a proxy. One connection per
// store; reports that arrive together go in one multi-row INSERT, so one commit (and one WAL
// flush) covers the group. A lost connection fails the reports in flight, which the handler
// answers 503, and the next report reconnects: a report is never retried behind the caller's
// back, since a commit whose answer was lost may have happened.
class PostgresReportStore : public ReportStore {
 public:
  // The schema this build writes, kept in the table schema_version.
  static constexpr int kSchemaVersion = 1;

  // Connects with the URL (the PG* environment fills in what it leaves out). Serving creates
  // the tables on first start, under an advisory lock so that instances starting together do
  // not race; listing creates nothing. Fails with libpq's reason, which never holds the password.
  static Result<std::unique_ptr<PostgresReportStore>> open(const std::string& url, Use use);

  ~PostgresReportStore() override;
  PostgresReportStore(const PostgresReportStore&) = delete;
  PostgresReportStore& operator=(const PostgresReportStore&) = delete;

  Result<std::int64_t> add(std::int64_t receivedAt, const std::string& text) override;
  Result<std::vector<StoredReport>> list() override;

 private:
  explicit PostgresReportStore(std::string url);
  Result<Done> connect();
  Result<Done> ensureConnected();
  Result<Done> createSchema();
  Result<Done> checkSchema();
  Result<std::vector<std::int64_t>> commit(const std::vector<const GroupCommit::Report*>& reports);

  const std::string url_;  // never logged: it may hold a password
  std::mutex mutex_;
  pg_conn* db_ = nullptr;
  GroupCommit group_;
};

}  // namespace kart::service
