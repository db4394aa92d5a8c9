/*
 * Answers requests for the files of one folder from memory. load walks the folder, reads each
 * acceptable file and works out its headers and ETags in advance; answer then only looks names up
 * in files_, so a change on disk is not seen until load runs again. fileName joins the two: load
 * keeps just the names it maps to themselves, and answer uses it to turn a request path into the
 * same key. Compressed copies hang on the file they belong to and are chosen by Accept-Encoding.
 */
#include "static_site.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string_view>

namespace kart::service {

namespace fs = std::filesystem;

namespace {

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

std::string contentType(std::string_view name) {
  // The size must match the number of rows: a spare row would have an empty extension, which fits
  // every name.
  static const std::array<std::pair<std::string_view, std::string_view>, 12> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".wasm", "application/wasm"},  // what streaming compilation insists on
      {".data", "application/octet-stream"},
      {".webmanifest", "application/manifest+json"},
      {".json", "application/json"},
      {".css", "text/css; charset=utf-8"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".txt", "text/plain; charset=utf-8"},
      {".ttf", "font/ttf"},
  }};
  for (const auto& [ext, type] : kTypes)
    if (endsWith(name, ext)) return std::string(type);
  return "application/octet-stream";
}

// "kart.0123456789ab.wasm": a name that changes whenever the content does.
bool contentHashed(std::string_view name) {
  const auto last = name.rfind('.');
  // In "kart.0123456789ab.wasm" the last dot is at 17, the hash starts at 5 and the dot before it
  // is at 4. An index of at least 14 leaves one character or more before that dot.
  if (last == std::string_view::npos || last < 14) return false;
  const std::string_view hash = name.substr(last - 12, 12);
  if (name[last - 13] != '.') return false;
  for (char c : hash)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string etagOf(const std::string& body, std::string_view tag) {
  // A strong validator of the exact bytes sent: their length and a 64-bit FNV-1a hash.
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : body) h = (h ^ c) * 1099511628211ull;
  char buf[64];
  // The tag keeps a compressed copy's ETag apart from the plain one; the longest result takes 39
  // bytes with its NUL.
  std::snprintf(buf, sizeof buf, "\"%zx-%016llx%s\"", body.size(), static_cast<unsigned long long>(h),
                std::string(tag).c_str());
  return buf;
}

bool readFile(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = std::move(s).str();
  return static_cast<bool>(in) || in.eof();
}

// How much the client wants a coding: the q value in Accept-Encoding (0 when absent or refused).
double acceptance(std::string_view header, std::string_view coding) {
  // named stays -1 until the coding itself is listed, so that an explicit 0 beats the star: with
  // "gzip;q=0, *;q=0.5" gzip gets 0 and br gets 0.5. An item without a q counts as 1.
  double star = 0, named = -1;
  std::size_t at = 0;
  while (at <= header.size()) {
    std::size_t end = header.find(',', at);
    if (end == std::string_view::npos) end = header.size();
    std::string_view item = header.substr(at, end - at);
    at = end + 1;
    std::size_t semi = item.find(';');
    std::string_view name = item.substr(0, semi);
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    double q = 1;
    if (semi != std::string_view::npos) {
      std::string_view params = item.substr(semi + 1);
      std::size_t qat = params.find("q=");
      if (qat != std::string_view::npos) q = std::atof(std::string(params.substr(qat + 2)).c_str());
    }
    if (name == coding) named = q;
    else if (name == "*") star = q;
  }
  return named >= 0 ? named : star;
}

bool etagMatches(std::string_view header, const std::string& etag) {
  if (header.find('*') != std::string_view::npos && header.find_first_not_of(" *") == std::string_view::npos) return true;
  std::size_t at = 0;
  while (at < header.size()) {
    std::size_t end = header.find(',', at);
    if (end == std::string_view::npos) end = header.size();
    std::string_view item = header.substr(at, end - at);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (item.substr(0, 2) == "W/") item.remove_prefix(2);  // weak comparison, as for GET
    if (item == etag) return true;
    at = end + 1;
  }
  return false;
}

int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string StaticSite::fileName(const std::string& path) {
  if (path.empty() || path.size() > kMaxPathBytes || path[0] != '/') return {};
  std::string decoded;
  for (std::size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    if (c == '%') {
      // Both digits must be there: "/a%2" has 4 characters and the % is at 2, so it is refused.
      // "%41" gives 4 * 16 + 1 = 65, an A. Each escape is decoded once, so "%2541" ends as "%41".
      if (i + 2 >= path.size() || hex(path[i + 1]) < 0 || hex(path[i + 2]) < 0) return {};
      c = static_cast<char>(hex(path[i + 1]) * 16 + hex(path[i + 2]));
      // An encoded slash or backslash would make one segment into two behind our back.
      if (c == '/' || c == '\\') return {};
      i += 2;
    }
    // Tested after decoding, so that %00 is caught too. Without the cast a signed char from 0x80
    // up would be negative and UTF-8 names would be refused.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '\\') return {};
    decoded += c;
  }
  if (decoded == "/") return "index.html";
  // Each segment is a plain name: not empty, not "." or "..", not hidden.
  std::size_t at = 1;
  // The <= also looks behind a final slash: in "/a/" at reaches 3, the size, and the empty segment
  // there is refused. Since the text is already decoded, "%2e%2e" is seen as "..".
  while (at <= decoded.size()) {
    std::size_t end = decoded.find('/', at);
    if (end == std::string::npos) end = decoded.size();
    std::string_view segment(decoded.data() + at, end - at);
    if (segment.empty() || segment.front() == '.') return {};
    at = end + 1;
  }
  return decoded.substr(1);
}

Result<std::unique_ptr<StaticSite>> StaticSite::load(const std::string& dir) {
  using R = Result<std::unique_ptr<StaticSite>>;
  std::error_code ec;
  const fs::path root = fs::canonical(dir, ec);
  if (ec || !fs::is_directory(root, ec)) return R::failure("--web " + dir + " is not a readable folder");
  auto site = std::unique_ptr<StaticSite>(new StaticSite());
  std::map<std::string, std::string> found;  // name -> contents, compressed copies included
  // The final slash keeps a sibling out: /srv/web2/x begins with /srv/web but not with /srv/web/.
  const std::string rootText = root.string() + "/";
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
  // An error left in ec ends the walk and fails the load, so each branch that merely skips an
  // entry clears it first.
  for (; !ec && it != end; it.increment(ec)) {
    const fs::path path = it->path();
    const std::string name = path.lexically_relative(root).generic_string();
    // A name with a % is skipped as well, since decoding either refuses or changes it.
    if (ec || fileName("/" + name) != name) {  // hidden names and the like are never served
      if (it->is_directory(ec)) it.disable_recursion_pending();
      ec.clear();
      continue;
    }
    // A link is followed only when what it points at is inside the folder.
    const fs::path target = fs::canonical(path, ec);
    if (ec || target.string().rfind(rootText, 0) != 0) {
      std::fprintf(stderr, "kart-service: not serving %s: it is outside %s\n", name.c_str(), root.c_str());
      if (it->is_directory(ec)) it.disable_recursion_pending();
      ec.clear();
      continue;
    }
    if (!fs::is_regular_file(target, ec)) {
      ec.clear();
      continue;
    }
    // On an error file_size returns the largest value, so a file whose size cannot be read is left
    // out here too; exactly 64 MiB is accepted.
    if (fs::file_size(target, ec) > kMaxFileBytes || ec) {
      std::fprintf(stderr, "kart-service: not serving %s: larger than 64 MiB\n", name.c_str());
      ec.clear();
      continue;
    }
    std::string body;
    if (!readFile(target, body)) {
      std::fprintf(stderr, "kart-service: cannot read %s\n", name.c_str());
      continue;
    }
    found[name] = std::move(body);
  }
  if (ec) return R::failure("cannot read the folder " + dir + ": " + ec.message());
  // A second pass, because a copy and its original can turn up in either order. "app.js.gz" is
  // left to "app.js"; without an "app.js" it is served under its own name.
  for (auto& [name, body] : found) {
    // A compressed copy of a file that is there is served only in its place.
    if ((endsWith(name, ".gz") || endsWith(name, ".br")) && found.count(name.substr(0, name.size() - 3))) continue;
    File f;
    f.contentType = contentType(name);
    f.cacheControl = contentHashed(name) ? "public, max-age=31536000, immutable" : "no-cache";
    f.plain.etag = etagOf(body, "");
    f.plain.body = body;
    if (auto gz = found.find(name + ".gz"); gz != found.end())
      f.gzip = std::make_unique<Variant>(Variant{gz->second, etagOf(gz->second, "-gz")});
    if (auto br = found.find(name + ".br"); br != found.end())
      f.brotli = std::make_unique<Variant>(Variant{br->second, etagOf(br->second, "-br")});
    site->files_.emplace(name, std::move(f));
  }
  return R::success(std::move(site));
}

ServiceResponse StaticSite::answer(const ServiceRequest& request) const {
  auto refuse = [](int status, const std::string& why) {
    ServiceResponse r;
    r.status = status;
    r.body = why + "\n";
    return r;
  };
  if (request.method != "GET" && request.method != "HEAD") return refuse(405, "only GET and HEAD here");
  // Tested before fileName, which would refuse the same path with an empty name and so turn the
  // 414 into a 400.
  if (request.path.size() > kMaxPathBytes) return refuse(414, "path too long");
  const std::string name = fileName(request.path);
  if (name.empty()) return refuse(400, "malformed path");
  auto it = files_.find(name);
  if (it == files_.end()) return refuse(404, "not found");
  const File& f = it->second;
  const Variant* v = &f.plain;
  std::string coding;
  // Brotli wins whenever its weight is above 0, even if gzip has a higher one.
  if (f.brotli && acceptance(request.acceptEncoding, "br") > 0) v = f.brotli.get(), coding = "br";
  else if (f.gzip && acceptance(request.acceptEncoding, "gzip") > 0) v = f.gzip.get(), coding = "gzip";

  ServiceResponse r;
  r.contentType = f.contentType;
  r.headers.emplace_back("ETag", v->etag);
  r.headers.emplace_back("Cache-Control", f.cacheControl);
  // Sent with the plain body too: a shared cache must not hand one client's choice to another.
  if (f.gzip || f.brotli) r.headers.emplace_back("Vary", "Accept-Encoding");
  // The tag is that of the variant chosen above, so a cached gzip copy does not match once the
  // plain body would be sent.
  if (!request.ifNoneMatch.empty() && etagMatches(request.ifNoneMatch, v->etag)) {
    r.status = 304;
    return r;
  }
  if (!coding.empty()) r.headers.emplace_back("Content-Encoding", coding);
  r.body = v->body;  // the service sends only its length to a HEAD
  return r;
}

}  // namespace kart::service
