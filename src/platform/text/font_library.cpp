/*
 * Finds font files on the system, maps them into memory and turns single characters into coverage
 * bitmaps with stb_truetype. candidatePaths picks at most one file per slot and addFontFile
 * appends it to faces_, whose order is the priority in which faceFor searches. hasGlyph and
 * rasterize both go through faceFor, while metrics reads the first face alone, so line height does
 * not depend on which faces a line mixes. With no face loaded, sizes are fixed fractions of the
 * pixel size.
 */
#include "platform/text/font_library.h"

#include <stb_truetype.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <system_error>

namespace kart {

// A face's file is mapped, not read: a CJK face is megabytes of which a menu touches a few
// pages, and start-up time counts.
struct FontLibrary::Face {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  // Points into data, so the mapping must live as long as the face is used.
  stbtt_fontinfo info{};
  ~Face() {
    if (data) munmap(const_cast<unsigned char*>(data), size);
  }
};

namespace {

// Slots in priority order; each lists file names that fill it.
const std::vector<std::vector<std::string>>& slots() {
  // Names within a slot are alternatives: with both DejaVuSans.ttf and Roboto-Regular.ttf
  // installed, only the first is loaded.
  static const std::vector<std::vector<std::string>> s = {
      {"DejaVuSans.ttf", "Roboto-Regular.ttf", "NotoSans-Regular.ttf", "LiberationSans-Regular.ttf"},
      {"DroidSansFallbackFull.ttf", "DroidSansFallback.ttf", "NotoSansCJK-Regular.ttc", "NotoSansCJKsc-Regular.otf",
       "wqy-microhei.ttc", "wqy-zenhei.ttc"},
  };
  return s;
}

const std::vector<std::string>& folders() {
  static const std::vector<std::string> f = {
      "/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/droid", "/usr/share/fonts/dejavu",
      "/usr/share/fonts/TTF", "/usr/share/fonts/google-droid", "/usr/share/fonts/opentype/noto",
      "/usr/share/fonts/truetype/wqy", "/system/fonts"};
  return f;
}

std::string findFile(const std::string& fileName) {
  std::error_code ec;
  for (const auto& dir : folders()) {
    std::filesystem::path p = std::filesystem::path(dir) / fileName;
    if (std::filesystem::is_regular_file(p, ec)) return p.string();
  }
  // The recursive walk is slower, so it runs only when no listed folder has the file.
  for (const char* root : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
    if (!std::filesystem::is_directory(root, ec)) continue;
    auto it = std::filesystem::recursive_directory_iterator(root, std::filesystem::directory_options::skip_permission_denied, ec);
    // Errors land in ec instead of throwing; one ends the walk of this root and the next root is
    // tried.
    for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->path().filename() == fileName) return it->path().string();
  }
  return "";
}

}  // namespace

// Defined here because destroying the unique_ptr members needs the complete Face type.
FontLibrary::FontLibrary() = default;
FontLibrary::~FontLibrary() = default;

std::vector<std::string> FontLibrary::candidatePaths() {
  std::vector<std::string> out;
  for (const auto& slot : slots())
    for (const auto& name : slot) {
      std::string p = findFile(name);
      if (!p.empty()) {
        out.push_back(p);
        break;
      }
    }
  return out;
}

int FontLibrary::loadSystemFonts() {
  // A file that fails to load is skipped; the count returned includes faces added earlier.
  for (const auto& p : candidatePaths()) addFontFile(p);
  return faceCount();
}

bool FontLibrary::addFontFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  auto face = std::make_unique<Face>();
  // An empty file cannot be mapped, so it leaves data null and is refused below.
  if (fstat(fd, &st) == 0 && st.st_size > 0) {
    void* p = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p != MAP_FAILED) {
      face->data = static_cast<const unsigned char*>(p);
      face->size = static_cast<std::size_t>(st.st_size);
    }
  }
  ::close(fd);
  // The mapping stays valid after the descriptor is closed.
  if (!face->data) return false;
  int offset = stbtt_GetFontOffsetForIndex(face->data, 0);
  // On failure the unique_ptr destroys the face, which unmaps the file.
  if (offset < 0 || !stbtt_InitFont(&face->info, face->data, offset)) return false;
  // Both vectors grow together, so paths_[i] names the file of faces_[i].
  faces_.push_back(std::move(face));
  paths_.push_back(path);
  return true;
}

int FontLibrary::faceCount() const { return static_cast<int>(faces_.size()); }

const FontLibrary::Face* FontLibrary::faceFor(std::uint32_t cp, int* glyph) const {
  for (const auto& f : faces_) {
    // Index 0 is the missing-glyph box, so it means this face lacks the character.
    int g = stbtt_FindGlyphIndex(&f->info, static_cast<int>(cp));
    if (g) {
      *glyph = g;
      return f.get();
    }
  }
  return nullptr;
}

bool FontLibrary::hasGlyph(std::uint32_t cp) const {
  int g = 0;
  return faceFor(cp, &g) != nullptr;
}

GlyphBitmap FontLibrary::rasterize(std::uint32_t cp, float pixelSize) const {
  GlyphBitmap out;
  int glyph = 0;
  const Face* face = faceFor(cp, &glyph);
  if (!face && faces_.empty()) {
    // Missing characters advance like a narrow box so that the rest of the line still lines up.
    out.advance = pixelSize * 0.5f;
    return out;
  }
  if (face) {
    out.found = true;
  } else {
    // No font has it: the first font's missing-glyph box shows that something was typed there.
    face = faces_.front().get();
    glyph = 0;
  }
  // Font units become pixels here: at 2048 units per em and pixelSize 20, an advance of 1024 gives
  // 10 pixels.
  float scale = stbtt_ScaleForMappingEmToPixels(&face->info, pixelSize);
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&face->info, glyph, &advance, &bearing);
  out.advance = static_cast<float>(advance) * scale;
  int x0, y0, x1, y1;
  stbtt_GetGlyphBitmapBox(&face->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
  out.width = x1 - x0;
  out.height = y1 - y0;
  out.offsetX = x0;
  // Negative for ink above the baseline: a box from y0 = -12 to y1 = 0 is 12 rows high with
  // offsetY -12.
  out.offsetY = y0;
  if (out.width > 0 && out.height > 0) {
    out.coverage.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    stbtt_MakeGlyphBitmap(&face->info, out.coverage.data(), out.width, out.height, out.width, scale, scale, glyph);
  } else {
    // A space has no ink but keeps its advance, so the pen still moves.
    out.width = out.height = 0;
  }
  return out;
}

LineMetrics FontLibrary::metrics(float pixelSize) const {
  LineMetrics m;
  if (faces_.empty()) {
    m.ascent = pixelSize * 0.8f;
    m.descent = pixelSize * 0.2f;
    m.lineHeight = pixelSize * 1.2f;
    return m;
  }
  const stbtt_fontinfo& info = faces_.front()->info;
  int ascent, descent, gap;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  float scale = stbtt_ScaleForMappingEmToPixels(&info, pixelSize);
  m.ascent = static_cast<float>(ascent) * scale;
  // The font's descent is normally negative: ascent 1900, descent -500 and gap 0 at scale 0.01
  // give 19, 5 and a line height of 24.
  m.descent = static_cast<float>(-descent) * scale;
  m.lineHeight = static_cast<float>(ascent - descent + gap) * scale;
  return m;
}

}  // namespace kart
