#pragma once
// Saved entries as plain ASCII text, for storage that keeps only strings (the browser's): keys
// and values round-trip byte for byte, a float by its bits, and text that is not an entry of
// ours is refused rather than guessed at.
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/store.h"

namespace kart {

// Printable ASCII stays as it is but '%'; every other byte becomes %XX.
std::string escapeEntryText(std::string_view bytes);
std::optional<std::string> unescapeEntryText(std::string_view text);

// "i<decimal>", "f<8 hex digits of the float's bits>" or "s<escaped bytes>".
std::string encodeEntryValue(const Store::Entry& e);
// Fills type and value of `into`; false (and `into` untouched) for text of another form.
bool decodeEntryValue(std::string_view text, Store::Entry& into);

}  // namespace kart
