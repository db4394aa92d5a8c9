#include "report_validator.h"

namespace kart::service {

std::optional<std::string> ReportValidator::problem(std::string_view text) {
  if (text.empty()) return "report is empty";
  if (text.size() > kMaxBytes) return "report is longer than 4000 bytes";
  if (!isValidUtf8(text)) return "report is not valid UTF-8";
  // PostgreSQL's text cannot hold a NUL; refused here so that both stores answer alike.
  if (text.find('\0') != std::string_view::npos) return "report holds a NUL character";
  return std::nullopt;
}

bool ReportValidator::isValidUtf8(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const auto isTail = [&](std::size_t k) { return k < n && (byte(k) & 0xC0) == 0x80; };
  while (i < n) {
    const unsigned char b = byte(i);
    if (b < 0x80) {
      ++i;
      continue;
    }
    // The second-byte ranges below are what rule out overlong encodings,
    // UTF-16 surrogates and code points past U+10FFFF (RFC 3629, table 3-7).
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    std::size_t length = 0;
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (i + 1 >= n || byte(i + 1) < lo || byte(i + 1) > hi) return false;
    for (std::size_t k = 2; k < length; ++k) {
      if (!isTail(i + k)) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace kart::service
