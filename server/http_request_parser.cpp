/*
 * Reads one request from the front of a byte buffer, starting afresh on each call because nothing
 * is kept between calls. The head is cut off first and checked line by line while the request is
 * filled in; the rest goes to the body step, which takes it by length or chunk by chunk. The count
 * of consumed bytes tells the caller where a pipelined next request begins. After a refusal or a
 * call for more bytes, the request may be partly filled.
 */
#include "http_request_parser.h"

#include <algorithm>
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

// Blanks and ':' are out, so a folded line, which starts with a blank, and a name with a space
// before its colon both fail here.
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
  // The whole text must be digits that fit: "", "+5", "5, 5" and an overflowing number all give
  // nullopt.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return n;
}

// Lines end in CRLF; a bare LF is tolerated, a CR anywhere else is not.
std::optional<std::string_view> nextLine(std::string_view& rest, bool& broken) {
  const std::size_t lf = rest.find('\n');
  // rest is left untouched here, so callers can measure the unfinished line by its size. The
  // broken flag is only ever set, never cleared.
  if (lf == std::string_view::npos) return std::nullopt;
  std::string_view line = rest.substr(0, lf);
  rest.remove_prefix(lf + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.find('\r') != std::string_view::npos) broken = true;
  return line;
}

// Where the head ends: after the first empty line, each line ending in LF or CRLF. Looking for
// "\r\n\r\n" and "\n\n" alone misses "\n\r\n" and reads the next request into this head.
std::size_t headLength(std::string_view bytes) {
  // The result counts the empty line too, and 0 means the head has not ended yet: "A\r\n\r\nB"
  // gives 5, "A\n\r\nB" gives 4.
  for (std::size_t lf = bytes.find('\n'); lf != std::string_view::npos; lf = bytes.find('\n', lf + 1)) {
    if (lf + 1 < bytes.size() && bytes[lf + 1] == '\n') return lf + 2;
    if (lf + 2 < bytes.size() && bytes[lf + 1] == '\r' && bytes[lf + 2] == '\n') return lf + 3;
  }
  return 0;
}

// The path of an origin-form target ("/a?b") or of an absolute-form one ("http://host/a?b",
// as proxies send); nullopt when an absolute form has no authority.
std::optional<std::string_view> originPath(std::string_view target) {
  for (const std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
    if (target.size() < scheme.size() || !sameLetters(target.substr(0, scheme.size()), scheme)) continue;
    const std::string_view rest = target.substr(scheme.size());
    // npos is the largest value, so min picks whichever mark comes first: in "h?x/y" that is the
    // '?' at 1, the '/' belongs to the query, and the path is "/".
    const std::size_t end = std::min(rest.find('/'), rest.find('?'));
    if (end == 0 || rest.empty()) return std::nullopt;
    if (end == std::string_view::npos || rest[end] == '?') return std::string_view("/");
    const std::string_view pathAndQuery = rest.substr(end);
    return pathAndQuery.substr(0, pathAndQuery.find('?'));
  }
  return target.substr(0, target.find('?'));
}

// host[:port] or [v6]:port, as far as the characters go; the name itself is not ours to judge.
bool isHost(std::string_view value) {
  // An empty value passes, though the caller still counts it as a Host header.
  for (char c : value) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum && std::string_view("-._~%!$&'()*+,;=:[]").find(c) == std::string_view::npos) return false;
  }
  return true;
}

template <class F>
void forEachItem(std::string_view list, F&& each) {
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    each(trim(list.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
}

}  // namespace

Outcome HttpRequestParser::parse(std::string_view bytes, Request& request) const {
  // Empty lines before a request line are skipped (some clients send a CRLF after a body).
  std::size_t skipped = 0;
  while (skipped < kMaxHeadBytes && skipped < bytes.size() && (bytes[skipped] == '\n' || bytes[skipped] == '\r')) {
    // A CR at the end of the buffer may be half of a CRLF, so it is left for a call that has the
    // next byte.
    if (bytes[skipped] == '\r' && (skipped + 1 >= bytes.size() || bytes[skipped + 1] != '\n')) break;
    skipped += bytes[skipped] == '\r' ? 2 : 1;
  }
  if (skipped > 0) {
    Outcome outcome = parse(bytes.substr(skipped), request);
    // The inner call counts from after the skipped bytes; without this sum the caller would drop
    // too little and leave the tail of this request in its buffer.
    if (outcome.state == State::Complete) outcome.consumed += skipped;
    return outcome;
  }
  const std::size_t headBytes = headLength(bytes);
  if (headBytes == 0) {
    // This stops a head that never ends; the check below catches an oversized one that arrived
    // together with its end.
    if (bytes.size() > kMaxHeadBytes) return refuse(431, "request head larger than 8 KiB");
    return {};
  }
  if (headBytes > kMaxHeadBytes) return refuse(431, "request head larger than 8 KiB");

  std::string_view head = bytes.substr(0, headBytes);
  bool broken = false;
  // headLength found a line end, so there is a first line and it needs no check before use.
  const auto requestLine = nextLine(head, broken);
  const std::size_t sp1 = requestLine->find(' ');
  const std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : requestLine->find(' ', sp1 + 1);
  // Exactly two spaces are allowed; when the first is missing, sp2 is npos as well.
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
  const auto path = originPath(target);
  if (!path) return refuse(400, "malformed request target");
  // Method and path are set before the headers are checked, so a caller can still log them when a
  // header is refused.
  request.method = method;
  request.path = *path;
  request.http10 = version == "HTTP/1.0";
  // A reused request must not keep values from headers that this one does not send.
  request.contentType.clear();
  request.forwardedFor.clear();
  request.acceptEncoding.clear();
  request.ifNoneMatch.clear();
  request.expectContinue = false;

  std::optional<std::size_t> length;
  bool chunked = false;
  int hosts = 0;
  bool close = false;
  bool keepAlive = false;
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
      // The cast matters where char is signed: bytes from 0x80 up would be negative, and so taken
      // for control characters.
      if (c == '\0' || (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F)
        return refuse(400, "control character in a header");
    }
    if (sameLetters(name, "content-length")) {
      const auto n = decimal(value);
      if (!n) return refuse(400, "malformed Content-Length");
      // Repeats that agree are accepted: 5 and 5 pass, 5 and 6 are refused.
      if (length && *length != *n) return refuse(400, "conflicting Content-Length headers");
      length = n;
    } else if (sameLetters(name, "transfer-encoding")) {
      // "gzip, chunked" is refused as well, and so is a second line that says chunked again.
      if (!sameLetters(value, "chunked") || chunked) return refuse(501, "only the chunked transfer coding");
      chunked = true;
    } else if (sameLetters(name, "content-type")) {
      request.contentType = value;
    } else if (sameLetters(name, "accept-encoding")) {
      request.acceptEncoding = value;
    } else if (sameLetters(name, "if-none-match")) {
      request.ifNoneMatch = value;
    } else if (sameLetters(name, "connection")) {
      // A list of options, possibly over several lines: "close" anywhere wins.
      forEachItem(value, [&](std::string_view option) {
        close |= sameLetters(option, "close");
        keepAlive |= sameLetters(option, "keep-alive");
      });
    } else if (sameLetters(name, "expect")) {
      // HTTP/1.0 has no expectations: a 100 Continue would be a protocol error there.
      if (request.http10) continue;
      if (!sameLetters(value, "100-continue")) return refuse(400, "unsupported Expect");
      request.expectContinue = true;
    } else if (sameLetters(name, "host")) {
      if (++hosts > 1) return refuse(400, "several Host headers");
      if (!isHost(value)) return refuse(400, "malformed Host header");
    } else if (sameLetters(name, "x-forwarded-for")) {
      // Later lines go on the right, which keeps the order that ClientAddress::resolve relies on
      // when it walks from the right end.
      if (!request.forwardedFor.empty()) request.forwardedFor += ", ";
      request.forwardedFor += value;
    }
  }
  if (hosts == 0 && !request.http10) return refuse(400, "missing Host header");
  // The two could put the end of the body in different places. They may come in either order, so
  // this waits until all headers are read.
  if (chunked && length) return refuse(400, "both Content-Length and Transfer-Encoding");
  // A chunked HTTP/1.0 request cannot be trusted to end where we think it does (a 1.0 proxy
  // would not know chunks), so nothing after it is read as a request.
  request.keepAlive = !close && (request.http10 ? keepAlive && !chunked : true);
  // Decided from the announced length alone, before any of the body has to be buffered.
  if (length && *length > maxBody_) return refuse(413, "body larger than 16 KiB");
  return parseBody(bytes.substr(headBytes), headBytes, chunked, length.value_or(0), request);
}

Outcome HttpRequestParser::parseBody(std::string_view rest, std::size_t headBytes, bool chunked, std::size_t length,
                                     Request& request) const {
  // The head has been accepted by now, so even this outcome reports it as complete, which lets the
  // caller send a 100 Continue.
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
    // With no line end in sight, rest is just the unfinished size line, so its length can be held
    // to the limit.
    if (!sizeLine) return rest.size() > kMaxChunkLine ? refuse(400, "chunk line too long") : more;
    if (sizeLine->size() + 1 > kMaxChunkLine) return refuse(400, "chunk line too long");
    if (broken) return refuse(400, "malformed chunk");
    const std::string_view hex = trim(sizeLine->substr(0, sizeLine->find(';')));
    std::size_t size = 0;
    // "1A" gives 26, while "0x1A" stops at the 'x' and is malformed. A number too big for size_t
    // is answered as a body too large.
    auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), size, 16);
    if (hex.empty() || ec != std::errc() || end != hex.data() + hex.size()) {
      return ec == std::errc::result_out_of_range ? refuse(413, "body larger than 16 KiB") : refuse(400, "malformed chunk");
    }
    // The body never exceeds maxBody_, so the subtraction cannot wrap, whereas adding a huge size
    // could. With 16384 allowed and 16000 held, 384 passes and 385 is refused.
    if (size > maxBody_ - request.body.size()) return refuse(413, "body larger than 16 KiB");
    if (size == 0) break;
    // Waiting for two bytes after the data is right for a bare LF too, since at least another size
    // line must follow it.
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
    // The finished lines and the unfinished one count together, so neither many short fields nor
    // one endless field gets past the limit.
    if (!line) return rest.size() + trailerBytes > kMaxHeadBytes ? refuse(431, "trailer larger than 8 KiB") : more;
    if (broken) return refuse(400, "malformed trailer");
    trailerBytes += line->size() + 2;
    if (trailerBytes > kMaxHeadBytes) return refuse(431, "trailer larger than 8 KiB");
    // The request ends at this empty line, not at the zero chunk, even when there are no trailer
    // fields.
    if (line->empty()) break;
  }
  // What rest has lost since start is the body with its framing: "3\r\nabc\r\n0\r\n\r\n" takes 13
  // bytes for a body of 3, so a head of 40 gives 53.
  return {State::Complete, headBytes + (start - rest.size()), 0, {}, true};
}

}  // namespace kart::service
