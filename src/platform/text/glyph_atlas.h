#pragma once
// Rasterised glyphs packed into single-channel pages, made on first use and kept. The renderer
// uploads pages that changed since it last looked.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/text/font_library.h"

namespace kart {

struct AtlasGlyph {
  int page = -1;  // -1: nothing to draw (a space, or a character no face has)
  Vec2 uvMin{0.0f}, uvMax{0.0f};  // v from the top of the page
  float offsetX = 0, offsetY = 0;  // from the pen on the baseline, y down, pixels at `size`
  float width = 0, height = 0;
  float advance = 0;
  bool found = false;
};

class GlyphAtlas {
 public:
  static constexpr int kPageSize = 1024;

  explicit GlyphAtlas(const FontLibrary& fonts) : fonts_(fonts) {}

  // Sizes are rounded so that nearby sizes share glyphs: whole pixels up to 48, then steps of 4.
  static int quantize(float pixelSize);
  // The glyph at the quantized size (see `quantize`); metrics are in pixels of that size.
  const AtlasGlyph& glyph(std::uint32_t codepoint, int size);
  LineMetrics metrics(int size) const { return fonts_.metrics(static_cast<float>(size)); }

  int pageCount() const { return static_cast<int>(pages_.size()); }
  const std::uint8_t* pagePixels(int page) const { return pages_[static_cast<std::size_t>(page)].pixels.data(); }
  // Changes since the last markClean; the renderer re-uploads a dirty page.
  bool pageDirty(int page) const { return pages_[static_cast<std::size_t>(page)].dirty; }
  void markClean(int page) { pages_[static_cast<std::size_t>(page)].dirty = false; }
  std::size_t glyphCount() const { return glyphs_.size(); }

 private:
  struct Page {
    std::vector<std::uint8_t> pixels;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    bool dirty = true;
  };
  bool place(int w, int h, int* page, int* x, int* y);

  const FontLibrary& fonts_;
  std::vector<Page> pages_;
  std::unordered_map<std::uint64_t, AtlasGlyph> glyphs_;
};

}  // namespace kart
