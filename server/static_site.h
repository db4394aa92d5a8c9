#pragma once

#include <map>
#include <memory>
#include <string>

#include "request_handler.h"
#include "result.h"

namespace kart::service {

// The files of a folder served at "/" (the browser build of the game): GET and HEAD only, the
// folder read once at start so that no request ever names a file on disk. A file outside the
// folder can never be answered: symbolic links are followed only when they stay inside it,
// and a path with "..", ".", a hidden name, an encoded slash or NUL, or more than kMaxPathBytes
// is refused with a 400 before any lookup. "/" is index.html; there are no directory listings.
// Beside each file, NAME.br and NAME.gz are sent in its place to a browser that accepts them.
// Every answer has a strong ETag (If-None-Match gives a 304); names with a content hash
// (kart.0123456789ab.wasm) may be kept for a year, everything else is checked each time.
class StaticSite {
 public:
  static constexpr std::size_t kMaxPathBytes = 1024;
  static constexpr std::size_t kMaxFileBytes = 64u << 20;

  // Fails when dir is not a readable folder; files that cannot be read are left out and logged.
  static Result<std::unique_ptr<StaticSite>> load(const std::string& dir);

  // For GET and HEAD.
  ServiceResponse answer(const ServiceRequest& request) const;
  std::size_t fileCount() const { return files_.size(); }

  // The file name a request path stands for ("" -> "index.html"), or empty when it is refused.
  static std::string fileName(const std::string& path);

 private:
  struct Variant {
    std::string body;
    std::string etag;
  };
  struct File {
    std::string contentType;
    std::string cacheControl;
    Variant plain;
    std::unique_ptr<Variant> gzip, brotli;
  };
  std::map<std::string, File> files_;
};

}  // namespace kart::service
