#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kart {

// The saved-data store: 32-bit integers, 32-bit floats and strings under case-sensitive keys.
// An absent key, or one stored with another type, reads as 0, 0.0 or "". A write is visible to
// the next read at once and is durable when it returns. The store never clamps.
class Store {
 public:
  enum class Type : int { Int = 0, Float = 1, String = 2 };
  struct Entry {
    std::string key;
    Type type;
    std::int32_t i = 0;
    float f = 0;
    std::string s;
  };

  virtual ~Store() = default;
  virtual std::int32_t getInt(const std::string& key) const = 0;
  virtual void setInt(const std::string& key, std::int32_t value) = 0;
  virtual float getFloat(const std::string& key) const = 0;
  virtual void setFloat(const std::string& key, float value) = 0;
  virtual std::string getString(const std::string& key) const = 0;
  virtual void setString(const std::string& key, const std::string& value) = 0;
  virtual bool hasKey(const std::string& key) const = 0;
  virtual void deleteKey(const std::string& key) = 0;
  virtual void deleteAll() = 0;
  // Every entry, sorted by key (for `kart store dump` and tests).
  virtual std::vector<Entry> entries() const = 0;
  // Why writes are not reaching durable storage (read-only, full or locked file...), or empty
  // while every write so far has been saved.
  virtual std::string saveProblem() const { return {}; }
  // Writes between begin and commit reach durable storage together or not at all: a process
  // killed in between leaves none of them. Pairs nest; the outermost commit saves.
  virtual void beginTransaction() {}
  virtual void commitTransaction() {}
};

// One transaction for the lifetime of the object.
class StoreTransaction {
 public:
  explicit StoreTransaction(Store& store) : store_(store) { store_.beginTransaction(); }
  ~StoreTransaction() { store_.commitTransaction(); }
  StoreTransaction(const StoreTransaction&) = delete;
  StoreTransaction& operator=(const StoreTransaction&) = delete;

 private:
  Store& store_;
};

const char* typeName(Store::Type type);

}  // namespace kart
