#include "sqlite_report_store.h"

#include <sqlite3.h>

namespace kart::service {
namespace {

// The message belongs to the latest call on the connection, so this must run before any close,
// reset or rollback.
std::string describe(sqlite3* db, const char* what) {
  return std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
}

// The statement is finalised on every path, including early returns.
struct Statement {
  sqlite3_stmt* handle = nullptr;
  ~Statement() { sqlite3_finalize(handle); }
};

}  // namespace

// group_ is declared last, so the mutex and both handles exist before it gets a callback that uses
// them.
SqliteReportStore::SqliteReportStore(sqlite3* db)
    : db_(db), group_([this](const std::vector<const GroupCommit::Report*>& reports) { return commit(reports); }) {}

SqliteReportStore::~SqliteReportStore() {
  // The statement goes first: sqlite3_close refuses a connection that still has one. insert_ is
  // null when prepare failed early, which sqlite3_finalize ignores.
  sqlite3_finalize(insert_);
  sqlite3_close(db_);
}

Result<std::unique_ptr<SqliteReportStore>> SqliteReportStore::open(const std::string& path, Use) {
  using R = Result<std::unique_ptr<SqliteReportStore>>;
  sqlite3* db = nullptr;
  // FULLMUTEX is belt and braces: our own mutex already serialises use.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    std::string why = describe(db, "cannot open database");
    sqlite3_close(db);
    return R::failure(why);
  }
  // From here the store owns db, so a failing prepare closes it through the destructor.
  std::unique_ptr<SqliteReportStore> store(new SqliteReportStore(db));
  if (auto ready = store->prepare(); !ready.ok()) return R::failure(ready.error());
  return R::success(std::move(store));
}

Result<Done> SqliteReportStore::prepare() {
  // The reports command may read while the service writes: wait for a lock
  // rather than fail at once.
  sqlite3_busy_timeout(db_, 5000);
  // WAL lets the listing read without blocking inserts; synchronous=FULL
  // makes each commit survive power loss, which is what "sent" promises.
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=FULL;"
      "CREATE TABLE IF NOT EXISTS reports ("
      "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
      "  received_at INTEGER NOT NULL,"
      "  text TEXT NOT NULL);";
  if (sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) != SQLITE_OK) {
    return Result<Done>::failure(describe(db_, "cannot set up database"));
  }
  // A later build may change the table; this one refuses a file it would misread.
  int version = 0;
  {
    Statement read;
    if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &read.handle, nullptr) != SQLITE_OK ||
        sqlite3_step(read.handle) != SQLITE_ROW)
      return Result<Done>::failure(describe(db_, "cannot read the schema version"));
    version = sqlite3_column_int(read.handle, 0);
  }
  if (version > kSchemaVersion) {
    return Result<Done>::failure("the database has schema version " + std::to_string(version) +
                                 ", newer than this service's " + std::to_string(kSchemaVersion));
  }
  // A new file has version 0 and is marked 1 here; a file already at 1 is not written.
  if (version < kSchemaVersion) {
    const std::string mark = "PRAGMA user_version=" + std::to_string(kSchemaVersion);
    if (sqlite3_exec(db_, mark.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
      return Result<Done>::failure(describe(db_, "cannot record the schema version"));
  }
  // Compiled after the table exists, since SQLite looks up the table while preparing.
  if (sqlite3_prepare_v2(db_, "INSERT INTO reports (received_at, text) VALUES (?, ?)", -1, &insert_,
                         nullptr) != SQLITE_OK) {
    return Result<Done>::failure(describe(db_, "cannot prepare insert"));
  }
  return Result<Done>::success({});
}

Result<std::int64_t> SqliteReportStore::add(std::int64_t receivedAt, const std::string& text) {
  return group_.add({receivedAt, text});
}

Result<std::vector<std::int64_t>> SqliteReportStore::commit(const std::vector<const GroupCommit::Report*>& reports) {
  using R = Result<std::vector<std::int64_t>>;
  std::lock_guard lock(mutex_);
  // Takes the write lock now, so any wait for another writer happens before the first insert. The
  // batch is all or nothing: one failed row rolls back the rest, and the ids come back in the
  // order of the reports.
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    return R::failure(describe(db_, "cannot store report"));
  std::vector<std::int64_t> ids;
  for (const GroupCommit::Report* report : reports) {
    sqlite3_reset(insert_);
    sqlite3_bind_int64(insert_, 1, report->receivedAt);
    // Bound with its length, so embedded NULs or quotes are stored as sent.
    sqlite3_bind_text(insert_, 2, report->text.data(), static_cast<int>(report->text.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(insert_);
    sqlite3_clear_bindings(insert_);
    if (rc != SQLITE_DONE) {
      std::string why = describe(db_, "cannot store report");
      sqlite3_reset(insert_);
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return R::failure(why);
    }
    // id is an INTEGER PRIMARY KEY and so is the rowid; with mutex_ held no other insert on this
    // connection can come between.
    ids.push_back(sqlite3_last_insert_rowid(db_));
  }
  sqlite3_reset(insert_);
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::string why = describe(db_, "cannot commit reports");
    // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return R::failure(why);
  }
  return R::success(std::move(ids));
}

Result<std::vector<StoredReport>> SqliteReportStore::list() {
  using R = Result<std::vector<StoredReport>>;
  std::lock_guard lock(mutex_);
  Statement select;
  if (sqlite3_prepare_v2(db_, "SELECT id, received_at, text FROM reports ORDER BY id", -1, &select.handle,
                         nullptr) != SQLITE_OK) {
    return R::failure(describe(db_, "cannot prepare listing"));
  }
  std::vector<StoredReport> rows;
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(select.handle)) == SQLITE_ROW) {
    StoredReport row;
    row.id = sqlite3_column_int64(select.handle, 0);
    row.receivedAt = sqlite3_column_int64(select.handle, 1);
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(select.handle, 2));
    const int size = sqlite3_column_bytes(select.handle, 2);
    // Copied by length so that embedded NULs survive; a null pointer leaves the text empty.
    if (bytes) row.text.assign(bytes, static_cast<std::size_t>(size));
    rows.push_back(std::move(row));
  }
  // The loop stops on any code but SQLITE_ROW; only SQLITE_DONE means that the listing is
  // complete.
  if (rc != SQLITE_DONE) return R::failure(describe(db_, "cannot read reports"));
  return R::success(std::move(rows));
}

}  // namespace kart::service
