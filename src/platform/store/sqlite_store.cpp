#include "platform/store/sqlite_store.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/core/log.h"

namespace kart {

namespace fs = std::filesystem;

std::string SqliteStore::defaultPath() {
  if (const char* p = std::getenv("KART_STORE"); p && *p) return p;
  fs::path base;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) {
    base = x;
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    base = fs::path(h) / ".local" / "share";
  } else {
    base = ".";
  }
  return (base / "kart" / "store.db").string();
}

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path) {
  std::unique_ptr<SqliteStore> store(new SqliteStore());
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  std::string error;
  if (store->openFile(path, error)) return store;

  store->closeFile();
  std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::gmtime(&now));
  std::string aside = path + ".damaged-" + stamp;
  for (int n = 1; fs::exists(aside, ec); ++n) aside = path + ".damaged-" + stamp + "-" + std::to_string(n);
  std::fprintf(stderr, "kart: the saved-data store %s cannot be used (%s); it was moved to %s and a fresh store is used\n",
               path.c_str(), error.c_str(), aside.c_str());
  fs::rename(path, aside, ec);
  if (ec) {
    std::fprintf(stderr, "kart: could not move the store aside (%s)\n", ec.message().c_str());
    return nullptr;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, aside + suffix, ec);
  }
  store->movedAside_ = aside;
  store->cache_.deleteAll();
  if (!store->openFile(path, error)) {
    std::fprintf(stderr, "kart: could not create a fresh store at %s (%s)\n", path.c_str(), error.c_str());
    return nullptr;
  }
  return store;
}

SqliteStore::~SqliteStore() { closeFile(); }

bool SqliteStore::exec(const char* sql, std::string& error) {
  char* msg = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
  error = msg ? msg : sqlite3_errmsg(db_);
  sqlite3_free(msg);
  return false;
}

bool SqliteStore::openFile(const std::string& path, std::string& error) {
  path_ = path;
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    error = db_ ? sqlite3_errmsg(db_) : "out of memory";
    return false;
  }
  sqlite3_busy_timeout(db_, 2000);
  // synchronous is per connection: a committed write is in the WAL before the call returns.
  if (!exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", error)) return false;
  sqlite3_stmt* check = nullptr;
  if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  bool healthy = sqlite3_step(check) == SQLITE_ROW &&
                 std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
  sqlite3_finalize(check);
  if (!healthy) {
    error = "integrity check failed";
    return false;
  }
  if (!exec("CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
            " WITHOUT ROWID",
            error))
    return false;

  sqlite3_stmt* all = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM entries", -1, &all, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  int rc;
  while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
    Entry e;
    e.key = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
    int type = sqlite3_column_int(all, 1);
    if (type == static_cast<int>(Type::Int)) {
      e.type = Type::Int;
      e.i = static_cast<std::int32_t>(sqlite3_column_int64(all, 2));
    } else if (type == static_cast<int>(Type::Float)) {
      e.type = Type::Float;
      e.f = static_cast<float>(sqlite3_column_double(all, 2));
    } else if (type == static_cast<int>(Type::String)) {
      e.type = Type::String;
      const unsigned char* t = sqlite3_column_text(all, 2);
      e.s = t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(all, 2)))
              : std::string();
    } else {
      continue;  // a row this version does not know; left in the file untouched
    }
    cache_.put(std::move(e));
  }
  sqlite3_finalize(all);
  if (rc != SQLITE_DONE) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO entries(key, type, value) VALUES(?1, ?2, ?3)", -1, &upsert_,
                         nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, "DELETE FROM entries WHERE key = ?1", -1, &remove_, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  return true;
}

void SqliteStore::closeFile() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(remove_);
  upsert_ = remove_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

void SqliteStore::report(const char* what) const {
  // The game goes on with the value in memory; the player loses at most this write.
  logLine("store", std::string(what) + " failed: " + (db_ ? sqlite3_errmsg(db_) : "no file"));
}

void SqliteStore::write(const Entry& e) {
  cache_.put(e);
  if (!upsert_) return report("write");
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
  if (sqlite3_step(upsert_) != SQLITE_DONE) report("write");
  sqlite3_reset(upsert_);
}

void SqliteStore::setInt(const std::string& key, std::int32_t value) { write({key, Type::Int, value, 0, {}}); }
void SqliteStore::setFloat(const std::string& key, float value) { write({key, Type::Float, 0, value, {}}); }
void SqliteStore::setString(const std::string& key, const std::string& value) {
  write({key, Type::String, 0, 0, value});
}

void SqliteStore::deleteKey(const std::string& key) {
  cache_.deleteKey(key);
  if (!remove_) return report("delete");
  sqlite3_reset(remove_);
  sqlite3_bind_text(remove_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(remove_) != SQLITE_DONE) report("delete");
  sqlite3_reset(remove_);
}

void SqliteStore::deleteAll() {
  cache_.deleteAll();
  std::string error;
  if (!db_ || !exec("DELETE FROM entries", error)) report("delete all");
}

}  // namespace kart
