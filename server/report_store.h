#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "result.h"

namespace kart::service {

// One stored player report. Nothing about the sender is kept.
struct StoredReport {
  std::int64_t id = 0;
  std::int64_t receivedAt = 0;  // Unix seconds, UTC
  std::string text;
};

// Where the player reports are kept: an SQLite file on one machine, or PostgreSQL when several
// instances share them. Every method may be called from any thread.
class ReportStore {
 public:
  // Serving creates the tables on first use; listing only reads what is there.
  enum class Use { Serve, List };

  // A postgresql:// or postgres:// URL (libpq fills what it leaves out from the PG* environment
  // variables) opens PostgreSQL; anything else is an SQLite file name (":memory:" for a
  // private in-memory one). Fails with a one-line reason that never holds a password.
  static Result<std::unique_ptr<ReportStore>> open(const std::string& where, Use use = Use::Serve);

  // True when `where` names a PostgreSQL database rather than a file.
  static bool isPostgres(const std::string& where);

  virtual ~ReportStore() = default;

  // Stores text byte for byte; on success the row is committed and durable before this
  // returns, and its id is given back. Reports added at the same moment share one commit.
  virtual Result<std::int64_t> add(std::int64_t receivedAt, const std::string& text) = 0;

  // All reports, oldest first.
  virtual Result<std::vector<StoredReport>> list() = 0;
};

}  // namespace kart::service
