#pragma once
// The byte-level rules of application/x-www-form-urlencoded, shared by the game's client and
// kart-service so that both sides always agree on them. Header-only: the service links nothing
// of the game.
#include <string>
#include <string_view>

namespace kart {

// Value of a hex digit, or -1.
inline int formHexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Appends `in` escaped: only A-Z a-z 0-9 - . _ * stay as they are, a space becomes '+',
// every other byte %XX.
inline void appendFormEscaped(std::string& out, std::string_view in) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : in) {
    const auto b = static_cast<unsigned char>(c);
    const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
                       b == '.' || b == '_' || b == '*';
    if (plain) {
      out.push_back(c);
    } else if (b == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0x0F]);
    }
  }
}

// name=value pairs joined by '&', each side escaped as above. Fields: a range of string pairs.
template <class Fields>
std::string encodeFormFields(const Fields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out.push_back('&');
    appendFormEscaped(out, name);
    out.push_back('=');
    appendFormEscaped(out, value);
  }
  return out;
}

}  // namespace kart
