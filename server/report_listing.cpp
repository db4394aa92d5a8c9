#include "report_listing.h"

#include <ctime>

namespace kart::service {
namespace {

void appendEscaped(std::string& out, const std::string& text) {
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (b < 0x20 || b == 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0x0F]);
    } else {
      out.push_back(c);
    }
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
  if (!gmtime_r(&t, &parts)) return std::to_string(unixSeconds);
  char text[32];
  if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts) == 0) return std::to_string(unixSeconds);
  return text;
}

}  // namespace kart::service
