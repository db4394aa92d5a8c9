#pragma once
#include <memory>
#include <set>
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
  enum class Access {
    ReadWrite,  // the game and `kart store set|reset`: creates the file when it is missing
    Read,       // `kart store dump|get`: never creates, moves or changes a file
  };
  // Opens or creates the store; never null. Only a damaged file (not a database, malformed) is
  // moved aside with a timestamp (nothing is deleted) and replaced by a fresh one. Any other
  // trouble keeps the file as it is: a read-only, full or locked (after a few seconds of retries)
  // file is read if it can be, and a database of another program is not touched at all; the
  // store then keeps its values in memory and saveProblem() says why, logged once.
  // Read access reads a missing file as an empty store and anything else it cannot read (a
  // damaged file, a path through a plain file) as unreadable, with the reason in saveProblem().
  static std::unique_ptr<SqliteStore> open(const std::string& path, Access access = Access::ReadWrite);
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
  std::string saveProblem() const override { return problem_; }
  void beginTransaction() override;
  void commitTransaction() override;

  const std::string& path() const { return path_; }
  // Where a damaged file was moved, if that happened at open; else empty.
  const std::string& movedAside() const { return movedAside_; }
  // False when the file's values could not be read at all (the store starts empty).
  bool readable() const { return readable_; }
  // False when Read access found no file there (the store reads as empty).
  bool found() const { return found_; }

 private:
  enum class Outcome { Ok, Damaged, Foreign, Failed };
  SqliteStore() = default;
  static std::unique_ptr<SqliteStore> openForReading(const std::string& path);
  Outcome openFile(const std::string& name, int flags, std::string& error);
  bool isOurs(const std::set<std::string>& tables);
  Outcome loadEntries(std::string& error);
  void moveAside();
  void closeFile();
  void write(const Entry& e);
  bool exec(const char* sql, std::string& error);
  void fail(const std::string& problem);
  void failStep(const char* what);

  MemoryStore cache_;
  std::string path_;
  std::string movedAside_;
  std::string problem_;
  bool readable_ = true;
  bool found_ = true;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  int transactionDepth_ = 0;
};

}  // namespace kart
