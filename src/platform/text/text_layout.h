#pragma once
// Lays out a UTF-8 string into glyph quads: lines break at '\n' and, when a width is given, at
// spaces or between CJK characters that would overflow it, never in front of closing punctuation
// or a small kana (kinsoku).
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/text/glyph_atlas.h"
#include "platform/ui/ui_elements.h"

namespace kart {

struct GlyphQuad {
  Vec2 min{0.0f}, max{0.0f};      // y up, the block's top-left corner at (0, 0)
  Vec2 uvMin{0.0f}, uvMax{0.0f};  // uvMin is the top-left texel
  int page = 0;
  int line = 0;  // 0 for the first line of the block
};

struct TextBlock {
  std::vector<GlyphQuad> quads;
  Vec2 size{0.0f};  // width (the wrap width, if given) and height of all lines
  int lines = 0;
  int missing = 0;  // characters no face has
  bool brokeWord = false;  // a word wider than the wrap width was cut between two letters
};

// Decodes UTF-8; malformed bytes come out as U+FFFD.
std::vector<std::uint32_t> decodeUtf8(std::string_view text);

TextBlock layoutText(GlyphAtlas& atlas, std::string_view utf8, float pixelSize, float wrapWidth, TextAlign align);

// Whether a laid-out block shows whole inside a box: no word cut, no line below its bottom (a
// box height of 0 takes any number of lines).
bool fits(const TextBlock& block, Vec2 box);

// Lays the text out at `pixelSize`, wrapped at the box's width, shrinking the size in steps until
// every word shows whole within the box's height; the size used goes to `usedSize`. A box width
// of 1 or less means an unsized text, which is laid out unwrapped at `pixelSize`.
TextBlock layoutTextToFit(GlyphAtlas& atlas, std::string_view utf8, float pixelSize, Vec2 box, TextAlign align,
                          float* usedSize = nullptr);

// Keeps the last lines of `block` that fit in `height` (at least one), moved up to the block's
// top: what a text field shows of a text longer than itself, the end where the typing goes on.
void keepLastLines(TextBlock& block, float height);

}  // namespace kart
