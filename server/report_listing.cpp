/*
 * Renders reports as tab-separated lines, with the text escaped so that one report stays on one
 * line. Each text is walked by code point: decodeUtf8() gives the length and value, and
 * appendEscaped() then copies the sequence or writes an escape. Times are formatted in UTC,
 * falling back to the plain number.
 */
#include "report_listing.h"

#include <ctime>

namespace kart::service {
namespace {

// Writes exactly `digits` digits, highest first and zero padded: 0x9B with 4 digits gives "009B".
void appendHex(std::string& out, const char* prefix, unsigned value, int digits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += prefix;
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out.push_back(kHex[(value >> shift) & 0x0F]);
}

// Characters a terminal acts on or that reorder what follows: C1 controls (U+009B starts an
// escape sequence on many terminals) and the bidirectional marks, embeddings and isolates.
bool isInvisibleControl(unsigned cp) {
  return (cp >= 0x80 && cp <= 0x9F) || cp == 0x061C || cp == 0x200E || cp == 0x200F ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

// Length of the UTF-8 sequence at text[i] and its code point; 0 when it is not valid UTF-8.
std::size_t decodeUtf8(const std::string& text, std::size_t i, unsigned& cp) {
  const auto b = static_cast<unsigned char>(text[i]);
  const std::size_t size = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (size == 0 || i + size > text.size()) return 0;
  // The mask drops the length bits of the lead byte. For C3 A9 the size is 2, C3 & 0x1F is 3, and
  // (3 << 6) | 0x29 gives U+00E9.
  cp = size == 1 ? b : b & (0x7F >> size);
  for (std::size_t k = 1; k < size; ++k) {
    const auto c = static_cast<unsigned char>(text[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  // Smallest code point allowed for each length, indexed by size. C0 AF decodes to 0x2F, below
  // 0x80, and is rejected as overlong.
  static constexpr unsigned kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[size] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return size;
}

void appendEscaped(std::string& out, const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const auto b = static_cast<unsigned char>(c);
    unsigned cp = 0;
    const std::size_t size = decodeUtf8(text, i, cp);
    // Doubling the backslash keeps the output unambiguous: a typed backslash and n becomes "\\n",
    // distinct from a real newline's "\n".
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (size == 0) {
      appendHex(out, "\\x", b, 2);  // not UTF-8: shown byte by byte
      // Only one byte is skipped, so decoding resumes at the next: E2 82 41 becomes "\xE2\x82A".
      ++i;
      continue;
    } else if (b < 0x20 || b == 0x7F) {
      appendHex(out, "\\x", b, 2);
    } else if (isInvisibleControl(cp)) {
      // Four digits suffice, as the highest code point matched is U+2069.
      appendHex(out, "\\u", cp, 4);
    } else {
      out.append(text, i, size);
    }
    i += size == 0 ? 1 : size;
  }
}

}  // namespace

std::string ReportListing::format(const std::vector<StoredReport>& reports) {
  std::string out;
  for (const auto& report : reports) {
    out += std::to_string(report.id);
    out.push_back('\t');
    out += isoUtc(report.receivedAt);
    out.push_back('\t');
    appendEscaped(out, report.text);
    out.push_back('\n');
  }
  return out;
}

std::string ReportListing::isoUtc(std::int64_t unixSeconds) {
  const auto t = static_cast<std::time_t>(unixSeconds);
  std::tm parts{};
  // Fails when the year does not fit in tm; the raw seconds are still worth printing.
  if (!gmtime_r(&t, &parts)) return std::to_string(unixSeconds);
  char text[32];
  if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts) == 0) return std::to_string(unixSeconds);
  return text;
}

}  // namespace kart::service
