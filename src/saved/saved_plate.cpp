/*
 * Corrects the plate's values as they are read, without writing anything back to the store.
 */
#include "saved/saved_plate.h"

#include <algorithm>
#include <cstddef>

#include "saved/saved_keys.h"

namespace kart::saved {

namespace {

constexpr std::size_t kPlateShown = 24;
constexpr float kPlateAlpha = 0.8f;

float part(const Store& s, const char* key) { return std::clamp(s.getFloat(key), 0.0f, 1.0f); }

}  // namespace

std::optional<Color> plateColor(const Store& store) {
  if (!store.hasKey(R)) return std::nullopt;
  return Color{part(store, R), part(store, G), part(store, B), kPlateAlpha};
}

std::string plateText(const std::string& stored) {
  std::string out;
  // Unsigned, so that UTF-8 bytes from 0x80 up are not negative and dropped as control characters.
  for (unsigned char c : stored) {
    if (c < 0x20 || c == 0x7f) continue;
    // Continuation bytes skip the test, so a character begun at 23 bytes is still finished.
    if ((c & 0xC0) != 0x80 && out.size() >= kPlateShown) break;  // cut between characters only
    out += static_cast<char>(c);
  }
  return out;
}

}  // namespace kart::saved
