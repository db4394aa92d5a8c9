/*
 * Turns a store entry's key and typed value into printable ASCII and back. A value is written as a
 * one-letter type tag followed by its body, and the tag picks the parser on the way back. String
 * bodies use the same percent escape as keys, so neither can contain a raw newline, which
 * BrowserStore relies on to split its dump.
 */
#include "platform/store/entry_text.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace kart {

namespace {

// Takes both cases, since escapes are written in upper case and float bits in lower; -1 marks any
// other character.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string escapeEntryText(std::string_view bytes) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    // Plain char may be signed; without the cast a byte such as 0xE9 could be negative and index
    // outside kHex.
    auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7F && c != '%') {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::optional<std::string> unescapeEntryText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must be present: "%4" is refused, while "%41" gives 'A'.
    if (i + 2 >= text.size()) return std::nullopt;
    int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

std::string encodeEntryValue(const Store::Entry& e) {
  switch (e.type) {
    case Store::Type::Int: return "i" + std::to_string(e.i);
    case Store::Type::Float: {
      std::uint32_t bits = 0;
      std::memcpy(&bits, &e.f, sizeof bits);
      char buf[9];
      static const char* kHex = "0123456789abcdef";
      // Highest four bits first, so 1.0f (0x3F800000) becomes "f3f800000".
      for (int k = 0; k < 8; ++k) buf[k] = kHex[(bits >> (28 - 4 * k)) & 15];
      buf[8] = 0;
      return std::string("f") + buf;
    }
    case Store::Type::String: return "s" + escapeEntryText(e.s);
  }
  return {};
}

bool decodeEntryValue(std::string_view text, Store::Entry& into) {
  if (text.empty()) return false;
  std::string_view body = text.substr(1);
  switch (text[0]) {
    case 'i': {
      std::int32_t v = 0;
      auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
      // The number must fill the whole body: "i12x", a bare "i" and values beyond 32 bits are
      // refused.
      if (ec != std::errc() || end != body.data() + body.size() || body.empty()) return false;
      into.type = Store::Type::Int;
      into.i = v;
      return true;
    }
    case 'f': {
      if (body.size() != 8) return false;
      std::uint32_t bits = 0;
      for (char c : body) {
        int d = hexDigit(c);
        if (d < 0) return false;
        bits = bits * 16 + static_cast<std::uint32_t>(d);
      }
      into.type = Store::Type::Float;
      std::memcpy(&into.f, &bits, sizeof bits);
      return true;
    }
    case 's': {
      std::optional<std::string> s = unescapeEntryText(body);
      if (!s) return false;
      into.type = Store::Type::String;
      into.s = std::move(*s);
      return true;
    }
    default: return false;
  }
}

}  // namespace kart
