#pragma once
#include <map>

#include "platform/store/store.h"

namespace kart {

// A store that lives in memory only: tests, and the read cache of SqliteStore.
class MemoryStore : public Store {
 public:
  std::int32_t getInt(const std::string& key) const override;
  void setInt(const std::string& key, std::int32_t value) override;
  float getFloat(const std::string& key) const override;
  void setFloat(const std::string& key, float value) override;
  std::string getString(const std::string& key) const override;
  void setString(const std::string& key, const std::string& value) override;
  bool hasKey(const std::string& key) const override;
  void deleteKey(const std::string& key) override;
  void deleteAll() override;
  std::vector<Entry> entries() const override;

  // Puts an entry in place as it is (used when loading a file).
  void put(Entry e);

 private:
  const Entry* find(const std::string& key, Type type) const;
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace kart
