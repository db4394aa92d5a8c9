#include "platform/store/sqlite_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/sqlite_file_name.h"

namespace kart {

namespace fs = std::filesystem;

namespace {

// A store held by another process is waited for this long, at open and at each write.
constexpr int kBusyMillis = 3000;
// Marks a file as our store in its header ("KART"); files made before it carry 0.
constexpr int kApplicationId = 0x4b415254;

bool isDamage(int rc) {
  rc &= 0xff;
  return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

// A WAL store in a directory we may not write can only be read without its shared-memory
// file, which SQLite allows for a database opened as immutable; that needs the URI form, built
// here from the path with everything but plain characters escaped.
std::string immutableUri(const std::string& path) {
  std::error_code ec;
  std::string absolute = fs::absolute(path, ec).string();
  std::string uri = "file:";
  for (unsigned char c : absolute) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri.push_back(static_cast<char>(c));
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      uri += hex;
    }
  }
  return uri + "?immutable=1";
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::openForReading(const std::string& path) {
  std::unique_ptr<SqliteStore> store(new SqliteStore());
  store->path_ = path;
  const std::string name = sqliteFileName(path);
  // Nothing here logs: the command that reads says what went wrong, once.
  auto unreadable = [&](const std::string& why) {
    store->closeFile();
    store->cache_.deleteAll();
    store->readable_ = false;
    store->problem_ = path + " " + why;
    return std::move(store);
  };
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) {
    // Only a file that is not there reads as an empty store; a path through a plain file or a
    // folder that may not be entered is an error the user should see.
    if (errno != ENOENT) return unreadable(std::string("cannot be read (") + std::strerror(errno) + ")");
    store->found_ = false;
    store->problem_ = path + " does not exist; nothing was saved there yet";
    return store;
  }
  if (!S_ISREG(st.st_mode)) return unreadable("is not a file");
  // A reader of a WAL store makes its -wal and -shm files and leaves them behind. Without a
  // -wal file every saved value is in the main file, which is then read as immutable (no side
  // files); with one (the game is running, or was killed) the side files are there already.
  struct stat wal {};
  const bool walPresent = ::stat((name + "-wal").c_str(), &wal) == 0;
  std::string error;
  Outcome outcome = walPresent ? store->openFile(name, SQLITE_OPEN_READONLY, error) : Outcome::Failed;
  if (outcome == Outcome::Failed) {
    // Also the way to read a WAL store in a folder we may not write.
    store->closeFile();
    store->cache_.deleteAll();
    outcome = store->openFile(immutableUri(name), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, error);
  }
  if (outcome == Outcome::Foreign) return unreadable("is a database of another program; it is left as it is");
  if (outcome == Outcome::Damaged) return unreadable("is damaged (" + error + "); the game moves it aside when it starts");
  if (outcome == Outcome::Failed) return unreadable("cannot be read (" + error + ")");
  store->closeFile();  // the values stay in memory
  store->problem_ = path + " was opened for reading only";
  return store;
}

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, Access access) {
  if (access == Access::Read) return openForReading(path);
  std::unique_ptr<SqliteStore> store(new SqliteStore());
  store->path_ = path;
  const std::string name = sqliteFileName(path);
  std::error_code ec;
  fs::path parent = fs::path(name).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  std::string error;
  Outcome outcome = store->openFile(name, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
  if (outcome == Outcome::Ok) return store;
  store->closeFile();
  store->cache_.deleteAll();

  if (outcome == Outcome::Foreign) {
    store->readable_ = false;
    store->fail(path + " is a database of another program (its tables are not those of saved data); it is left as it is");
    return store;
  }
  if (outcome == Outcome::Damaged) {
    store->moveAside();
    return store;
  }
  // Not damage (read-only, full, locked, unreachable): read what can be read, keep the file.
  std::string why = error;
  outcome = store->openFile(name, SQLITE_OPEN_READONLY, error);
  if (outcome == Outcome::Failed && fs::exists(name, ec)) {
    store->closeFile();
    store->cache_.deleteAll();
    outcome = store->openFile(immutableUri(name), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, error);
  }
  store->closeFile();  // read-only from here on: the values stay in memory
  if (outcome == Outcome::Failed && !fs::exists(name, ec)) outcome = Outcome::Ok;  // nothing to read
  if (outcome != Outcome::Ok) {
    store->cache_.deleteAll();
    store->readable_ = false;
  }
  store->fail(path + " cannot be written (" + why + ")");
  return store;
}

void SqliteStore::moveAside() {
  std::error_code ec;
  const std::string name = sqliteFileName(path_);
  std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::gmtime(&now));
  std::string aside = name + ".damaged-" + stamp;
  for (int n = 1; fs::exists(aside, ec); ++n) aside = name + ".damaged-" + stamp + "-" + std::to_string(n);
  fs::rename(name, aside, ec);
  if (ec) {
    readable_ = false;
    fail(path_ + " is damaged and could not be moved aside (" + ec.message() + ")");
    return;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    if (fs::exists(name + suffix, ec)) fs::rename(name + suffix, aside + suffix, ec);
  }
  movedAside_ = aside;
  logLine("store", path_ + " is damaged; it was moved to " + aside + " and a fresh store is used");
  std::string error;
  if (openFile(name, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error) != Outcome::Ok) {
    closeFile();
    cache_.deleteAll();
    fail("a fresh store cannot be created at " + path_ + " (" + error + ")");
  }
}

SqliteStore::~SqliteStore() { closeFile(); }

bool SqliteStore::exec(const char* sql, std::string& error) {
  char* msg = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
  error = msg ? msg : sqlite3_errmsg(db_);
  sqlite3_free(msg);
  return false;
}

SqliteStore::Outcome SqliteStore::openFile(const std::string& name, int flags, std::string& error) {
  // SQLITE_OPEN_URI is never passed for a user's path: sqliteFileName keeps it a file name.
  if (sqlite3_open_v2(name.c_str(), &db_, flags | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
    error = db_ ? sqlite3_errmsg(db_) : "out of memory";
    return db_ && isDamage(sqlite3_errcode(db_)) ? Outcome::Damaged : Outcome::Failed;
  }
  sqlite3_busy_timeout(db_, kBusyMillis);
  auto failure = [&] {
    error = sqlite3_errmsg(db_);
    return isDamage(sqlite3_errcode(db_)) ? Outcome::Damaged : Outcome::Failed;
  };
  // Look before changing anything: a database of another program is left exactly as it was.
  std::set<std::string> tables;
  sqlite3_stmt* list = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &list, nullptr) != SQLITE_OK)
    return failure();
  int rc;
  while ((rc = sqlite3_step(list)) == SQLITE_ROW) {
    if (const unsigned char* t = sqlite3_column_text(list, 0)) tables.insert(reinterpret_cast<const char*>(t));
  }
  sqlite3_finalize(list);
  if (rc != SQLITE_DONE) return failure();
  if (!isOurs(tables)) return Outcome::Foreign;

  sqlite3_stmt* check = nullptr;
  if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) return failure();
  rc = sqlite3_step(check);
  const unsigned char* verdict = rc == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
  bool healthy = verdict && std::string(reinterpret_cast<const char*>(verdict)) == "ok";
  sqlite3_finalize(check);
  if (rc != SQLITE_ROW) return failure();
  if (!healthy) {
    error = "integrity check failed";
    return Outcome::Damaged;
  }
  const bool writable = (flags & SQLITE_OPEN_READWRITE) && sqlite3_db_readonly(db_, "main") == 0;
  if (writable) {
    // synchronous is per connection: a committed write is in the WAL before the call returns.
    if (!exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", error)) return failure();
    if (!tables.count("entries") &&
        !exec(("BEGIN; PRAGMA application_id=" + std::to_string(kApplicationId) +
               "; CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
               " COMMIT;")
                  .c_str(),
              error))
      return failure();
  }
  if (tables.count("entries")) {
    if (Outcome o = loadEntries(error); o != Outcome::Ok) return o;
  }
  if (!writable) {
    error = "the file is read-only";
    return (flags & SQLITE_OPEN_READWRITE) ? Outcome::Failed : Outcome::Ok;
  }
  if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO entries(key, type, value) VALUES(?1, ?2, ?3)", -1, &upsert_,
                         nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, "DELETE FROM entries WHERE key = ?1", -1, &remove_, nullptr) != SQLITE_OK)
    return failure();
  return Outcome::Ok;
}

bool SqliteStore::isOurs(const std::set<std::string>& tables) {
  // A query that fails here says nothing about the owner; the integrity check that follows
  // tells damage apart.
  auto single = [&](const char* sql, std::vector<std::string>& out) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) return false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      out.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
  };
  std::vector<std::string> id;
  if (single("PRAGMA application_id", id) && !id.empty() && id[0] != "0" && id[0] != std::to_string(kApplicationId))
    return false;
  bool hasEntries = false;
  for (const std::string& t : tables) {
    if (t.rfind("sqlite_", 0) == 0) continue;  // SQLite's own (statistics, sequences)
    if (t != "entries") return false;
    hasEntries = true;
  }
  if (!hasEntries) return true;  // empty: a new store
  // Another program may well have a table of this name: ours has exactly these columns.
  std::vector<std::string> columns;
  if (!single("SELECT name FROM pragma_table_info('entries')", columns)) return true;
  return columns == std::vector<std::string>{"key", "type", "value"};
}

SqliteStore::Outcome SqliteStore::loadEntries(std::string& error) {
  sqlite3_stmt* all = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM entries", -1, &all, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    return isDamage(sqlite3_errcode(db_)) ? Outcome::Damaged : Outcome::Failed;
  }
  int rc;
  int skipped = 0;
  while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
    // Written by another tool or an older version: a row without a text key or with a type
    // this version does not know is left in the file untouched and not used.
    if (sqlite3_column_type(all, 0) != SQLITE_TEXT || sqlite3_column_type(all, 1) != SQLITE_INTEGER) {
      ++skipped;
      continue;
    }
    Entry e;
    e.key.assign(reinterpret_cast<const char*>(sqlite3_column_text(all, 0)),
                 static_cast<std::size_t>(sqlite3_column_bytes(all, 0)));
    sqlite3_int64 type = sqlite3_column_int64(all, 1);
    if (type == static_cast<int>(Type::Int)) {
      e.type = Type::Int;
      e.i = static_cast<std::int32_t>(sqlite3_column_int64(all, 2));
    } else if (type == static_cast<int>(Type::Float)) {
      e.type = Type::Float;
      e.f = static_cast<float>(sqlite3_column_double(all, 2));
    } else if (type == static_cast<int>(Type::String)) {
      e.type = Type::String;
      const unsigned char* t = sqlite3_column_text(all, 2);
      if (t) e.s.assign(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(all, 2)));
    } else {
      ++skipped;
      continue;
    }
    cache_.put(std::move(e));
  }
  sqlite3_finalize(all);
  if (rc != SQLITE_DONE) {
    error = sqlite3_errmsg(db_);
    return isDamage(sqlite3_errcode(db_)) ? Outcome::Damaged : Outcome::Failed;
  }
  if (skipped > 0)
    logLine("store", std::to_string(skipped) + " row(s) of " + path_ + " have no usable key or type; they are skipped");
  return Outcome::Ok;
}

void SqliteStore::closeFile() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(remove_);
  upsert_ = remove_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

void SqliteStore::fail(const std::string& problem) {
  if (!problem_.empty()) return;
  problem_ = problem;
  logLine("store", "progress is not being saved: " + problem_);
}

void SqliteStore::failStep(const char* what) {
  // The game goes on with the values in memory. A locked file has already been waited for, so
  // the file is not tried again: every later write would stall the game as long.
  fail(std::string(what) + " to " + path_ + " failed (" + sqlite3_errmsg(db_) + ")");
  closeFile();
}

void SqliteStore::write(const Entry& e) {
  cache_.put(e);
  if (!upsert_) return;
  sqlite3_reset(upsert_);
  sqlite3_bind_text(upsert_, 1, e.key.data(), static_cast<int>(e.key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(upsert_, 2, static_cast<int>(e.type));
  switch (e.type) {
    case Type::Int: sqlite3_bind_int64(upsert_, 3, e.i); break;
    case Type::Float: sqlite3_bind_double(upsert_, 3, static_cast<double>(e.f)); break;
    case Type::String:
      sqlite3_bind_text(upsert_, 3, e.s.data(), static_cast<int>(e.s.size()), SQLITE_TRANSIENT);
      break;
  }
  if (sqlite3_step(upsert_) != SQLITE_DONE) return failStep("a write");
  sqlite3_reset(upsert_);
}

void SqliteStore::setInt(const std::string& key, std::int32_t value) { write({key, Type::Int, value, 0, {}}); }
void SqliteStore::setFloat(const std::string& key, float value) { write({key, Type::Float, 0, value, {}}); }
void SqliteStore::setString(const std::string& key, const std::string& value) {
  write({key, Type::String, 0, 0, value});
}

void SqliteStore::deleteKey(const std::string& key) {
  cache_.deleteKey(key);
  if (!remove_) return;
  sqlite3_reset(remove_);
  sqlite3_bind_text(remove_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(remove_) != SQLITE_DONE) return failStep("a delete");
  sqlite3_reset(remove_);
}

void SqliteStore::beginTransaction() {
  if (transactionDepth_++ > 0 || !upsert_) return;
  std::string error;
  if (!exec("BEGIN IMMEDIATE", error)) failStep("starting a transaction");
}

void SqliteStore::commitTransaction() {
  if (transactionDepth_ == 0 || --transactionDepth_ > 0 || !upsert_) return;
  std::string error;
  if (!exec("COMMIT", error)) failStep("a transaction");
}

void SqliteStore::deleteAll() {
  cache_.deleteAll();
  std::string error;
  if (db_ && !exec("DELETE FROM entries", error)) failStep("deleting every key");
}

}  // namespace kart
