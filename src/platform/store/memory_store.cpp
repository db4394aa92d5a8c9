/*
 * Holds the entries in memory, one typed value per key. The setters build a whole entry and hand
 * it to put, while the typed getters read through find, which demands that the stored type match.
 */
#include "platform/store/memory_store.h"

namespace kart {

const char* typeName(Store::Type type) {
  switch (type) {
    case Store::Type::Int: return "int";
    case Store::Type::Float: return "float";
    case Store::Type::String: return "string";
  }
  return "?";
}

const Store::Entry* MemoryStore::find(const std::string& key, Type type) const {
  auto it = entries_.find(key);
  if (it == entries_.end() || it->second.type != type) return nullptr;
  return &it->second;
}

// A missing key and one of another type both read as 0; hasKey ignores the type, so it can be true
// in the second case.
std::int32_t MemoryStore::getInt(const std::string& key) const {
  const Entry* e = find(key, Type::Int);
  return e ? e->i : 0;
}
float MemoryStore::getFloat(const std::string& key) const {
  const Entry* e = find(key, Type::Float);
  return e ? e->f : 0.0f;
}
std::string MemoryStore::getString(const std::string& key) const {
  const Entry* e = find(key, Type::String);
  return e ? e->s : std::string();
}

void MemoryStore::setInt(const std::string& key, std::int32_t value) { put({key, Type::Int, value, 0, {}}); }
void MemoryStore::setFloat(const std::string& key, float value) { put({key, Type::Float, 0, value, {}}); }
void MemoryStore::setString(const std::string& key, const std::string& value) {
  put({key, Type::String, 0, 0, value});
}

bool MemoryStore::hasKey(const std::string& key) const { return entries_.count(key) != 0; }
void MemoryStore::deleteKey(const std::string& key) { entries_.erase(key); }
void MemoryStore::deleteAll() { entries_.clear(); }

// Returns copies, so a caller may delete keys while walking the list, as BrowserStore::deleteAll
// does.
std::vector<Store::Entry> MemoryStore::entries() const {
  std::vector<Entry> out;
  out.reserve(entries_.size());
  for (const auto& [k, e] : entries_) out.push_back(e);
  return out;
}

// Replaces the whole entry, type included: setString over an int leaves no int behind. The key is
// copied first because e itself is moved into the map.
void MemoryStore::put(Entry e) {
  std::string key = e.key;
  entries_.insert_or_assign(std::move(key), std::move(e));
}

}  // namespace kart
