#pragma once
// The byte-level rules of application/x-www-form-urlencoded, shared by the game's client and
// kart-service so that both sides always agree on them. Header-only: the service links nothing
// of the game.
#include <optional>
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

// Decodes '+' and %XX. A '%' without two hex digits after it makes the whole text invalid when
// `strict` (the service refuses such a request); otherwise it is kept as it stands (the client
// keeps what a proxy or captive portal may have mangled rather than failing).
inline std::optional<std::string> formUnescape(std::string_view in, bool strict) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (c == '+') {
      out.push_back(' ');
      continue;
    }
    if (c == '%') {
      const int hi = i + 2 < in.size() ? formHexValue(in[i + 1]) : -1;
      const int lo = i + 2 < in.size() ? formHexValue(in[i + 2]) : -1;
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
      if (strict) return std::nullopt;
    }
    out.push_back(c);
  }
  return out;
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
