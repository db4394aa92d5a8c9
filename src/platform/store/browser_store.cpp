#include "platform/store/browser_store.h"

#include <emscripten.h>

#include <cstdlib>

#include "platform/core/log.h"
#include "platform/store/entry_text.h"

namespace kart {

namespace {

// Every item of ours starts with this, so that the page's other items are never read or removed.
constexpr const char* kPrefix = "kart/";

// 1 on success, 0 when the browser refused (quota, storage turned off or blocked).
EM_JS(int, kart_storage_set, (const char* key, const char* value), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(int, kart_storage_remove, (const char* key), {
  try {
    window.localStorage.removeItem(UTF8ToString(key));
    return 1;
  } catch (e) {
    return 0;
  }
});

// The items under the prefix as "key\nvalue\n" pairs (both are printable ASCII), in a string the
// caller frees; null when the storage cannot be read at all.
EM_JS(char*, kart_storage_dump, (const char* prefix), {
  try {
    var p = UTF8ToString(prefix);
    var s = window.localStorage;
    var out = "";
    for (var i = 0; i < s.length; i++) {
      var k = s.key(i);
      if (k !== null && k.indexOf(p) === 0) out += k.substring(p.length) + "\n" + s.getItem(k) + "\n";
    }
    var n = lengthBytesUTF8(out) + 1;
    var ptr = _malloc(n);
    stringToUTF8(out, ptr, n);
    return ptr;
  } catch (e) {
    return 0;
  }
});

}  // namespace

std::unique_ptr<BrowserStore> BrowserStore::open() {
  std::unique_ptr<BrowserStore> store(new BrowserStore());
  char* dump = kart_storage_dump(kPrefix);
  if (!dump) {
    store->fail("the browser's storage cannot be used (turned off, or a private window)");
    return store;
  }
  std::string text(dump);
  std::free(dump);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t keyEnd = text.find('\n', at);
    if (keyEnd == std::string::npos) break;
    std::size_t valueEnd = text.find('\n', keyEnd + 1);
    if (valueEnd == std::string::npos) break;
    std::optional<std::string> key = unescapeEntryText(std::string_view(text).substr(at, keyEnd - at));
    Entry e{key ? *key : std::string(), Store::Type::Int};
    if (key && decodeEntryValue(std::string_view(text).substr(keyEnd + 1, valueEnd - keyEnd - 1), e))
      store->cache_.put(std::move(e));
    at = valueEnd + 1;
  }
  // A write that cannot land (a full or refusing storage) is told at once, not at the first save.
  const std::string probe = std::string(kPrefix) + "%00probe";
  if (!kart_storage_set(probe.c_str(), "")) store->fail("the browser's storage refuses writes (full, or a private window)");
  else kart_storage_remove(probe.c_str());
  return store;
}

void BrowserStore::fail(const std::string& problem) {
  if (!problem_.empty()) return;
  problem_ = problem;
  logLine("store", "progress is not being saved: " + problem);
}

void BrowserStore::write(const Entry& e) {
  cache_.put(e);
  const std::string key = kPrefix + escapeEntryText(e.key);
  if (!kart_storage_set(key.c_str(), encodeEntryValue(e).c_str())) fail("the browser's storage refused a write (full, or a private window)");
}

void BrowserStore::setInt(const std::string& key, std::int32_t value) { write({key, Type::Int, value, 0, {}}); }
void BrowserStore::setFloat(const std::string& key, float value) { write({key, Type::Float, 0, value, {}}); }
void BrowserStore::setString(const std::string& key, const std::string& value) {
  write({key, Type::String, 0, 0, value});
}

void BrowserStore::deleteKey(const std::string& key) {
  cache_.deleteKey(key);
  const std::string item = kPrefix + escapeEntryText(key);
  if (!kart_storage_remove(item.c_str())) fail("the browser's storage refused a write");
}

void BrowserStore::deleteAll() {
  for (const Entry& e : cache_.entries()) deleteKey(e.key);
}

}  // namespace kart
