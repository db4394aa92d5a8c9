/*
 * Stores and lists reports over one libpq connection, with mutex_ held around each use of it.
 * Adding hands the report to group_, which calls back into commit() with a batch that becomes one
 * INSERT; listing queries directly. Both first pass through ensureConnected(), so a dropped
 * connection is reopened by a later call, while the call that met the failure returns it. open()
 * must connect before it touches the schema, and serving creates tables where listing only checks
 * them.
 */
#include "postgres_report_store.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <memory>

namespace kart::service {
namespace {

// libpq's messages name the host, port and user, never the password; one line is kept.
std::string describe(const char* what, const char* why) {
  // Null is accepted because connect() has no message to pass when libpq returned no connection
  // object.
  std::string text = why ? why : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  // Inner line breaks become spaces, so "FATAL: a\nDETAIL: b\n" ends as "FATAL: a DETAIL: b".
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  return std::string(what) + ": " + (text.empty() ? "unknown error" : text);
}

// Frees each result on every return path. A null result needs no separate test: PQresultStatus
// reports null as PGRES_FATAL_ERROR, so the status checks cover it.
struct ResultDeleter {
  void operator()(PGresult* r) const { PQclear(r); }
};
using PgResult = std::unique_ptr<PGresult, ResultDeleter>;

// Arbitrary, fixed: instances starting together take turns creating the tables.
constexpr const char* kSetupLock = "SELECT pg_advisory_lock(7412069)";
// The key must equal the one in kSetupLock, and the unlock must run on the same session, which
// owns the lock.
constexpr const char* kSetupUnlock = "SELECT pg_advisory_unlock(7412069)";

}  // namespace

PostgresReportStore::PostgresReportStore(std::string url)
    : url_(std::move(url)),
      group_([this](const std::vector<const GroupCommit::Report*>& reports) { return commit(reports); }) {}

PostgresReportStore::~PostgresReportStore() {
  if (db_) PQfinish(db_);
}

Result<std::unique_ptr<PostgresReportStore>> PostgresReportStore::open(const std::string& url, Use use) {
  using R = Result<std::unique_ptr<PostgresReportStore>>;
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<PostgresReportStore> store(new PostgresReportStore(url));
  // Declared after store, so on a failed return the mutex is released before the store that
  // contains it is destroyed.
  std::lock_guard lock(store->mutex_);
  if (auto connected = store->connect(); !connected.ok()) return R::failure(connected.error());
  auto schema = use == Use::Serve ? store->createSchema() : store->checkSchema();
  if (!schema.ok()) return R::failure(schema.error());
  return R::success(std::move(store));
}

// The caller holds mutex_. A failed attempt leaves its connection object in db_, where the message
// is read from it; the next connect() or the destructor frees it.
Result<Done> PostgresReportStore::connect() {
  if (db_) PQfinish(db_);
  // A database that does not answer must not hold a worker for long: a default connect timeout
  // unless the URL or PGCONNECT_TIMEOUT sets one (later keywords win, so the URL comes last).
  const char* keys[] = {"connect_timeout", "dbname", nullptr};
  const char* values[] = {std::getenv("PGCONNECT_TIMEOUT") ? std::getenv("PGCONNECT_TIMEOUT") : "5", url_.c_str(),
                          nullptr};
  // The final 1 makes libpq expand dbname as a whole connection string; with 0 the URL would be
  // taken as a plain database name.
  db_ = PQconnectdbParams(keys, values, 1);
  if (!db_ || PQstatus(db_) != CONNECTION_OK)
    return Result<Done>::failure(describe("cannot connect to PostgreSQL", db_ ? PQerrorMessage(db_) : nullptr));
  // "sent" promises a durable commit whatever the server's default; reports are UTF-8, and a
  // statement that hangs is given up rather than holding its reporters forever.
  PgResult set(PQexec(db_,
                      "SET synchronous_commit = on; SET client_encoding = 'UTF8'; "
                      "SET statement_timeout = '10s'"));
  // PQexec returns the result of the last command, or of the first that failed, so one check
  // covers all three SETs.
  if (PQresultStatus(set.get()) != PGRES_COMMAND_OK)
    return Result<Done>::failure(describe("cannot set up the PostgreSQL session", PQerrorMessage(db_)));
  return Result<Done>::success({});
}

Result<Done> PostgresReportStore::ensureConnected() {
  // PQstatus gives the last known state and sends nothing. A connection lost while idle still
  // looks fine here; the next statement fails, and the call after that reconnects.
  if (db_ && PQstatus(db_) == CONNECTION_OK) return Result<Done>::success({});
  return connect();
}

Result<Done> PostgresReportStore::createSchema() {
  // The wait for another instance is bounded by the 10 s statement_timeout set in connect().
  PgResult locked(PQexec(db_, kSetupLock));
  if (PQresultStatus(locked.get()) != PGRES_TUPLES_OK)
    return Result<Done>::failure(describe("cannot set up the report tables", PQerrorMessage(db_)));
  // Sent as one string, the statements form a single implicit transaction, so a failure leaves
  // none of the tables half made. The version row is inserted only into an empty table, so
  // restarts do not add more.
  PgResult created(PQexec(db_,
                          "CREATE TABLE IF NOT EXISTS schema_version (version integer NOT NULL);"
                          "CREATE TABLE IF NOT EXISTS reports ("
                          "  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
                          "  received_at bigint NOT NULL,"
                          "  text text NOT NULL);"
                          "INSERT INTO schema_version (version) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM schema_version)"));
  // The message is copied before the unlock runs, since that next command replaces what
  // PQerrorMessage returns. The lock belongs to the session, not the transaction, so it must be
  // released after a failure too.
  std::string failure;
  if (PQresultStatus(created.get()) != PGRES_COMMAND_OK)
    failure = describe("cannot set up the report tables", PQerrorMessage(db_));
  PgResult unlocked(PQexec(db_, kSetupUnlock));
  if (!failure.empty()) return Result<Done>::failure(failure);
  return checkSchema();
}

Result<Done> PostgresReportStore::checkSchema() {
  PgResult version(PQexec(db_, "SELECT max(version) FROM schema_version"));
  // A missing table gives an error status, while an empty one gives a single row holding NULL,
  // because max() always returns a row.
  if (PQresultStatus(version.get()) != PGRES_TUPLES_OK || PQntuples(version.get()) != 1 ||
      PQgetisnull(version.get(), 0, 0))
    return Result<Done>::failure("no report tables in this PostgreSQL database");
  const int found = std::atoi(PQgetvalue(version.get(), 0, 0));
  // With kSchemaVersion at 1, a stored 1 passes and a stored 2 is refused.
  if (found > kSchemaVersion) {
    return Result<Done>::failure("the database has schema version " + std::to_string(found) +
                                 ", newer than this service's " + std::to_string(kSchemaVersion));
  }
  return Result<Done>::success({});
}

Result<std::int64_t> PostgresReportStore::add(std::int64_t receivedAt, const std::string& text) {
  // mutex_ is not held here: commit() locks it, and std::mutex is not recursive.
  return group_.add({receivedAt, text});
}

Result<std::vector<std::int64_t>> PostgresReportStore::commit(const std::vector<const GroupCommit::Report*>& reports) {
  using R = Result<std::vector<std::int64_t>>;
  std::lock_guard lock(mutex_);
  if (auto connected = ensureConnected(); !connected.ok()) return R::failure(connected.error());
  // One statement is one transaction: all of the group is committed, or none of it.
  std::string sql = "INSERT INTO reports (received_at, text) VALUES ";
  std::vector<std::string> times;
  std::vector<const char*> params;
  times.reserve(reports.size());
  for (std::size_t i = 0; i < reports.size(); ++i) {
    // Parameters go out as C strings, which would end at the first NUL. One such report fails the
    // whole group before anything is sent.
    if (reports[i]->text.find('\0') != std::string::npos) return R::failure("a report holds a NUL byte");
    times.push_back(std::to_string(reports[i]->receivedAt));
    // Two reports give "($1::bigint,$2),($3::bigint,$4)"; the text travels as a parameter and
    // never becomes part of the SQL.
    sql += (i ? ",($" : "($") + std::to_string(2 * i + 1) + "::bigint,$" + std::to_string(2 * i + 2) + ")";
  }
  // Pointers are taken only once times is complete, and both times and the reports must stay
  // unchanged until PQexecParams returns.
  for (std::size_t i = 0; i < reports.size(); ++i) {
    params.push_back(times[i].c_str());
    params.push_back(reports[i]->text.c_str());
  }
  sql += " RETURNING id";
  PgResult inserted(PQexecParams(db_, sql.c_str(), static_cast<int>(params.size()), nullptr, params.data(), nullptr,
                                 nullptr, 0));
  if (PQresultStatus(inserted.get()) != PGRES_TUPLES_OK) return R::failure(describe("cannot store report", PQerrorMessage(db_)));
  std::vector<std::int64_t> ids;
  for (int row = 0; row < PQntuples(inserted.get()); ++row) ids.push_back(std::atoll(PQgetvalue(inserted.get(), row, 0)));
  return R::success(std::move(ids));
}

Result<std::vector<StoredReport>> PostgresReportStore::list() {
  using R = Result<std::vector<StoredReport>>;
  std::lock_guard lock(mutex_);
  if (auto connected = ensureConnected(); !connected.ok()) return R::failure(connected.error());
  // The whole table is held in memory, and mutex_ stays locked until the copy is done, so commits
  // wait meanwhile.
  PgResult rows(PQexec(db_, "SELECT id, received_at, text FROM reports ORDER BY id"));
  if (PQresultStatus(rows.get()) != PGRES_TUPLES_OK) return R::failure(describe("cannot read reports", PQerrorMessage(db_)));
  std::vector<StoredReport> reports;
  for (int row = 0; row < PQntuples(rows.get()); ++row) {
    StoredReport report;
    report.id = std::atoll(PQgetvalue(rows.get(), row, 0));
    report.receivedAt = std::atoll(PQgetvalue(rows.get(), row, 1));
    report.text.assign(PQgetvalue(rows.get(), row, 2), static_cast<std::size_t>(PQgetlength(rows.get(), row, 2)));
    reports.push_back(std::move(report));
  }
  return R::success(std::move(reports));
}

}  // namespace kart::service
