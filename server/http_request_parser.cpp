#include "http_request_parser.h"

#include <charconv>
#include <optional>

namespace kart::service {
namespace {

using Outcome = HttpRequestParser::Outcome;
using State = HttpRequestParser::State;

Outcome refuse(int status, const char* reason) { return {State::Refused, 0, status, reason, false}; }

bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool isToken(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b >= 0x7F || c == ':' || c == '(' || c == ')' || c == ',' || c == '"' || c == '/') return false;
  }
  return true;
}

std::optional<std::size_t> decimal(std::string_view s) {
  std::size_t n = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return n;
}

// Lines end in CRLF; a bare LF is tolerated, a CR anywhere else is not.
std::optional<std::string_view> nextLine(std::string_view& rest, bool& broken) {
  const std::size_t lf = rest.find('\n');
  if (lf == std::string_view::npos) return std::nullopt;
  std::string_view line = rest.substr(0, lf);
  rest.remove_prefix(lf + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.find('\r') != std::string_view::npos) broken = true;
  return line;
}

}  // namespace

Outcome HttpRequestParser::parse(std::string_view bytes, Request& request) const {
  std::size_t headEnd = bytes.find("\r\n\r\n");
  std::size_t headBytes = headEnd == std::string_view::npos ? 0 : headEnd + 4;
  if (const std::size_t lf = bytes.find("\n\n"); lf != std::string_view::npos && (headBytes == 0 || lf + 2 < headBytes))
    headBytes = lf + 2;
  if (headBytes == 0) {
    if (bytes.size() > kMaxHeadBytes) return refuse(431, "request head larger than 8 KiB");
    return {};
  }
  if (headBytes > kMaxHeadBytes) return refuse(431, "request head larger than 8 KiB");

  std::string_view head = bytes.substr(0, headBytes);
  bool broken = false;
  const auto requestLine = nextLine(head, broken);
  const std::size_t sp1 = requestLine->find(' ');
  const std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : requestLine->find(' ', sp1 + 1);
  if (broken || sp2 == std::string_view::npos || requestLine->find(' ', sp2 + 1) != std::string_view::npos)
    return refuse(400, "malformed request line");
  const std::string_view method = requestLine->substr(0, sp1);
  const std::string_view target = requestLine->substr(sp1 + 1, sp2 - sp1 - 1);
  const std::string_view version = requestLine->substr(sp2 + 1);
  if (!isToken(method) || target.empty()) return refuse(400, "malformed request line");
  for (char c : target) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return refuse(400, "malformed request line");
  }
  if (version != "HTTP/1.1" && version != "HTTP/1.0") {
    return version.substr(0, 5) == "HTTP/" ? refuse(505, "only HTTP/1.0 and 1.1") : refuse(400, "malformed request line");
  }
  request.method = method;
  request.path = target.substr(0, target.find('?'));
  request.keepAlive = version == "HTTP/1.1";
  request.contentType.clear();
  request.acceptEncoding.clear();
  request.ifNoneMatch.clear();
  request.expectContinue = false;

  std::optional<std::size_t> length;
  bool chunked = false;
  while (auto line = nextLine(head, broken)) {
    if (line->empty()) break;
    if (broken) return refuse(400, "stray CR in a header");
    // Folded lines, a NUL or a missing colon are how requests get split differently by a
    // proxy and by us: refused, not guessed at.
    const std::size_t colon = line->find(':');
    if (colon == std::string_view::npos || !isToken(line->substr(0, colon))) return refuse(400, "malformed header");
    const std::string_view name = line->substr(0, colon);
    const std::string_view value = trim(line->substr(colon + 1));
    for (char c : value) {
      if (c == '\0' || (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F)
        return refuse(400, "control character in a header");
    }
    if (sameLetters(name, "content-length")) {
      const auto n = decimal(value);
      if (!n) return refuse(400, "malformed Content-Length");
      if (length && *length != *n) return refuse(400, "conflicting Content-Length headers");
      length = n;
    } else if (sameLetters(name, "transfer-encoding")) {
      if (!sameLetters(value, "chunked") || chunked) return refuse(501, "only the chunked transfer coding");
      chunked = true;
    } else if (sameLetters(name, "content-type")) {
      request.contentType = value;
    } else if (sameLetters(name, "accept-encoding")) {
      request.acceptEncoding = value;
    } else if (sameLetters(name, "if-none-match")) {
      request.ifNoneMatch = value;
    } else if (sameLetters(name, "connection")) {
      if (sameLetters(value, "close")) request.keepAlive = false;
      else if (sameLetters(value, "keep-alive")) request.keepAlive = true;
    } else if (sameLetters(name, "expect")) {
      if (!sameLetters(value, "100-continue")) return refuse(400, "unsupported Expect");
      request.expectContinue = true;
    }
  }
  if (chunked && length) return refuse(400, "both Content-Length and Transfer-Encoding");
  if (length && *length > maxBody_) return refuse(413, "body larger than 16 KiB");
  return parseBody(bytes.substr(headBytes), headBytes, chunked, length.value_or(0), request);
}

Outcome HttpRequestParser::parseBody(std::string_view rest, std::size_t headBytes, bool chunked, std::size_t length,
                                     Request& request) const {
  Outcome more{State::NeedMore, 0, 0, {}, true};
  if (!chunked) {
    if (rest.size() < length) return more;
    request.body = rest.substr(0, length);
    return {State::Complete, headBytes + length, 0, {}, true};
  }
  request.body.clear();
  const std::size_t start = rest.size();
  bool broken = false;
  for (;;) {
    const auto sizeLine = nextLine(rest, broken);
    if (!sizeLine) return rest.size() > 64 ? refuse(400, "malformed chunk") : more;
    if (broken) return refuse(400, "malformed chunk");
    const std::string_view hex = trim(sizeLine->substr(0, sizeLine->find(';')));
    std::size_t size = 0;
    auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), size, 16);
    if (hex.empty() || ec != std::errc() || end != hex.data() + hex.size()) {
      return ec == std::errc::result_out_of_range ? refuse(413, "body larger than 16 KiB") : refuse(400, "malformed chunk");
    }
    if (size > maxBody_ - request.body.size()) return refuse(413, "body larger than 16 KiB");
    if (size == 0) break;
    if (rest.size() < size + 2) return more;
    request.body.append(rest.substr(0, size));
    rest.remove_prefix(size);
    if (rest.substr(0, 2) == "\r\n") rest.remove_prefix(2);
    else if (rest.substr(0, 1) == "\n") rest.remove_prefix(1);
    else return refuse(400, "malformed chunk");
  }
  // Trailer fields are read and dropped; they count toward the head's limit.
  std::size_t trailerBytes = 0;
  for (;;) {
    const auto line = nextLine(rest, broken);
    if (!line) return rest.size() + trailerBytes > kMaxHeadBytes ? refuse(431, "trailer larger than 8 KiB") : more;
    if (broken) return refuse(400, "malformed trailer");
    trailerBytes += line->size() + 2;
    if (trailerBytes > kMaxHeadBytes) return refuse(431, "trailer larger than 8 KiB");
    if (line->empty()) break;
  }
  return {State::Complete, headBytes + (start - rest.size()), 0, {}, true};
}

}  // namespace kart::service
