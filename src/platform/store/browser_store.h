#pragma once
#include <memory>
#include <string>

#include "platform/store/memory_store.h"

namespace kart {

// The saved-data store of the browser build, in the page's local storage: one item per key under
// a prefix of ours, the value typed as entry_text.h writes it. Reads come from a copy loaded at
// open; each write goes to the browser's storage before it returns (the browser keeps it across a
// reload and a closed tab). Storage that refuses writes (full, a private window, turned off) keeps
// the values in memory and saveProblem() says why, as an unwritable file does on the desktop.
class BrowserStore : public Store {
 public:
  static std::unique_ptr<BrowserStore> open();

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

 private:
  BrowserStore() = default;
  void write(const Entry& e);
  void fail(const std::string& problem);

  MemoryStore cache_;
  std::string problem_;
};

}  // namespace kart
