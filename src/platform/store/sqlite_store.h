#pragma once
#include <memory>
#include <string>

#include "platform/store/memory_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kart {

// The saved-data store in an SQLite file. Reads come from an in-memory copy loaded at open;
// every write goes through to the file in its own transaction (WAL, synchronous=NORMAL), so it
// survives the process being killed once the call returns.
class SqliteStore : public Store {
 public:
  // Opens or creates the store. A file that cannot be opened or is damaged is moved aside with
  // a timestamp (nothing is deleted), a message goes to stderr, and a fresh store is used.
  // Returns nullptr only if not even a fresh file can be created.
  static std::unique_ptr<SqliteStore> open(const std::string& path);
  // $KART_STORE, else $XDG_DATA_HOME/kart/store.db, else ~/.local/share/kart/store.db.
  static std::string defaultPath();
  ~SqliteStore() override;

  std::int32_t getInt(const std::string& key) const override { return cache_.getInt(key); }
  float getFloat(const std::string& key) const override { return cache_.getFloat(key); }
  std::string getString(const std::string& key) const override { return cache_.getString(key); }
  bool hasKey(const std::string& key) const override { return cache_.hasKey(key); }
  std::vector<Entry> entries() const override { return cache_.entries(); }
  void setInt(const std::string& key, std::int32_t value) override;
  void setFloat(const std::string& key, float value) override;
  void setString(const std::string& key, const std::string& value) override;
  void deleteKey(const std::string& key) override;
  void deleteAll() override;

  const std::string& path() const { return path_; }
  // Where a damaged file was moved, if that happened at open; else empty.
  const std::string& movedAside() const { return movedAside_; }

 private:
  SqliteStore() = default;
  bool openFile(const std::string& path, std::string& error);
  void closeFile();
  void write(const Entry& e);
  bool exec(const char* sql, std::string& error);
  void report(const char* what) const;

  MemoryStore cache_;
  std::string path_;
  std::string movedAside_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
};

}  // namespace kart
