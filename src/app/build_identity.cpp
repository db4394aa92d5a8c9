/*
 * Turns the running executable's bytes into a text id, computed on the first call and kept for the
 * life of the process, even when it is "unknown".
 */
#include "app/build_identity.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace kart {

const std::string& buildId() {
  static const std::string id = [] {
    std::uint64_t h = 1469598103934665603ull;
    std::FILE* f = std::fopen("/proc/self/exe", "rb");
    if (!f) return std::string("unknown");
    std::vector<unsigned char> buf(1 << 16);
    // h carries over between chunks, so the buffer size does not affect the id.
    for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), f)) > 0;)
      for (std::size_t i = 0; i < n; ++i) h = (h ^ buf[i]) * 1099511628211ull;
    std::fclose(f);
    char text[32];
    std::snprintf(text, sizeof text, "exe-%016llx", static_cast<unsigned long long>(h));
    return std::string(text);
  }();
  return id;
}

}  // namespace kart
