/*
 * Rasterises a glyph the first time it is asked for, copies its coverage into a shelf-packed page
 * and answers later requests from a map. A miss goes through place, which tries the last page and
 * opens a new one when that is full. The page is then marked dirty so that its pixels get
 * uploaded. Nothing is evicted, so the page index and UVs of a glyph hold for the atlas's
 * lifetime.
 */
#include "platform/text/glyph_atlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kart {

namespace {
constexpr int kPadding = 1;  // keeps linear filtering from bleeding neighbours in
}

int GlyphAtlas::quantize(float pixelSize) {
  int s = static_cast<int>(std::lround(std::clamp(pixelSize, 4.0f, 256.0f)));
  // Adding 2 before the integer division rounds to the nearest multiple of 4: 49 gives 48, 50
  // gives 52.
  return s <= 48 ? s : (s + 2) / 4 * 4;
}

bool GlyphAtlas::place(int w, int h, int* page, int* x, int* y) {
  if (w + kPadding > kPageSize || h + kPadding > kPageSize) return false;
  auto tryPage = [&](Page& p) {
    if (p.shelfX + w + kPadding > kPageSize) {  // next shelf
      p.shelfY += p.shelfHeight;
      p.shelfX = 0;
      p.shelfHeight = 0;
    }
    if (p.shelfY + h + kPadding > kPageSize) return false;
    *x = p.shelfX;
    *y = p.shelfY;
    p.shelfX += w + kPadding;
    p.shelfHeight = std::max(p.shelfHeight, h + kPadding);
    return true;
  };
  if (!pages_.empty() && tryPage(pages_.back())) {
    *page = static_cast<int>(pages_.size()) - 1;
    return true;
  }
  Page fresh;
  fresh.pixels.assign(static_cast<std::size_t>(kPageSize) * kPageSize, 0);
  pages_.push_back(std::move(fresh));
  *page = static_cast<int>(pages_.size()) - 1;
  // This succeeds, since the size check at the top has shown that the glyph fits an empty page.
  return tryPage(pages_.back());
}

const AtlasGlyph& GlyphAtlas::glyph(std::uint32_t codepoint, int size) {
  std::uint64_t key = (static_cast<std::uint64_t>(codepoint) << 16) | static_cast<std::uint64_t>(size & 0xFFFF);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  GlyphBitmap bmp = fonts_.rasterize(codepoint, static_cast<float>(size));
  AtlasGlyph g;
  g.advance = bmp.advance;
  g.found = bmp.found;
  int page = -1, x = 0, y = 0;
  // A blank or oversized glyph keeps page -1 but is still cached with its advance, so it is not
  // rasterised again.
  if (bmp.width > 0 && bmp.height > 0 && place(bmp.width, bmp.height, &page, &x, &y)) {
    Page& p = pages_[static_cast<std::size_t>(page)];
    for (int row = 0; row < bmp.height; ++row)
      std::memcpy(&p.pixels[static_cast<std::size_t>(y + row) * kPageSize + static_cast<std::size_t>(x)],
                  &bmp.coverage[static_cast<std::size_t>(row) * static_cast<std::size_t>(bmp.width)],
                  static_cast<std::size_t>(bmp.width));
    p.dirty = true;
    g.page = page;
    float inv = 1.0f / kPageSize;
    g.uvMin = Vec2(static_cast<float>(x), static_cast<float>(y)) * inv;
    g.uvMax = Vec2(static_cast<float>(x + bmp.width), static_cast<float>(y + bmp.height)) * inv;
    g.offsetX = static_cast<float>(bmp.offsetX);
    g.offsetY = static_cast<float>(bmp.offsetY);
    g.width = static_cast<float>(bmp.width);
    g.height = static_cast<float>(bmp.height);
  }
  // References to map elements survive a rehash, so callers may hold this one while asking for
  // more glyphs.
  return glyphs_.emplace(key, g).first->second;
}

}  // namespace kart
