/*
 * Turns UTF-8 into positioned glyph quads in three passes: measure each code point, cut the text
 * into lines, then place the quads line by line. layoutTextToFit repeats the whole layout at
 * smaller sizes until fits accepts the block, and keepLastLines trims a finished block. Glyphs are
 * rasterised at the quantized size, so every metric from the atlas has to be scaled to the asked
 * size before it is used.
 */
#include "platform/text/text_layout.h"

#include <algorithm>

namespace kart {

std::vector<std::uint32_t> decodeUtf8(std::string_view s) {
  std::vector<std::uint32_t> out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The top bits of the lead byte give the sequence length: 0xC3 >> 5 is 6, so two bytes. A
    // stray continuation byte gets 0.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A sequence cut off by the end of the string counts as malformed too. Only one byte is
    // skipped, so a valid character right after it still decodes.
    if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask strips the length marker: for 0xE3 with length 3 it is 0x0F, which leaves 3 as the
    // top bits.
    std::uint32_t cp = len == 1 ? c : (c & (0x7F >> len));
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    out.push_back(ok ? cp : 0xFFFD);
    i += ok ? static_cast<std::size_t>(len) : 1;
  }
  return out;
}

namespace {

// Ideographs and kana may break anywhere; other scripts break at spaces.
bool breaksAnywhere(std::uint32_t cp) {
  return (cp >= 0x3040 && cp <= 0x30FF) || (cp >= 0x3400 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x3000 && cp <= 0x303F);
}

// Closing punctuation, small kana and the prolonged sound mark never start a line (kinsoku): a
// break that would put one there moves in front of the character before it.
bool neverStartsLine(std::uint32_t cp) {
  switch (cp) {
    case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF09: case 0x300D: case 0x300F: case 0x3011:
    case 0x3009: case 0x300B: case 0x3015: case 0xFF1F: case 0xFF01: case 0xFF1A: case 0xFF1B: case 0x30FC:
    case 0x30FB: case 0x301C: case 0x3005: case 0x309D: case 0x309E: case 0x30FD: case 0x30FE:
    case ')': case ']': case '}': case ',': case '.': case '!': case '?': case ':': case ';':
      return true;
    default:
      break;
  }
  // Small hiragana and katakana.
  switch (cp) {
    case 0x3041: case 0x3043: case 0x3045: case 0x3047: case 0x3049: case 0x3063: case 0x3083: case 0x3085:
    case 0x3087: case 0x308E: case 0x30A1: case 0x30A3: case 0x30A5: case 0x30A7: case 0x30A9: case 0x30C3:
    case 0x30E3: case 0x30E5: case 0x30E7: case 0x30EE: case 0x30F5: case 0x30F6:
      return true;
    default:
      return false;
  }
}

struct Line {
  // The end is exclusive, and a newline or space the line broke at lies outside the range.
  std::size_t begin, end;  // code point range
  float width;
};

}  // namespace

TextBlock layoutText(GlyphAtlas& atlas, std::string_view utf8, float pixelSize, float wrapWidth, TextAlign align) {
  TextBlock block;
  std::vector<std::uint32_t> cps = decodeUtf8(utf8);
  int size = GlyphAtlas::quantize(pixelSize);
  // At pixelSize 50 the glyphs come from size 52 and k is about 0.96.
  float k = pixelSize / static_cast<float>(size);  // drawn size over rasterised size
  LineMetrics lm = atlas.metrics(size);

  std::vector<float> advance(cps.size());
  for (std::size_t i = 0; i < cps.size(); ++i) {
    // A newline keeps advance 0 and is not looked up, so it never counts as missing.
    if (cps[i] == '\n') continue;
    const AtlasGlyph& g = atlas.glyph(cps[i], size);
    advance[i] = g.advance * k;
    if (!g.found && cps[i] != ' ') ++block.missing;
  }

  std::vector<Line> lines;
  std::size_t start = 0;
  // The <= gives empty text one line, and text ending in a newline an empty last line: "a\n" makes
  // two.
  while (start <= cps.size()) {
    float width = 0;
    std::size_t i = start, lastBreak = std::string_view::npos;
    float widthAtBreak = 0;
    bool hardBreak = false;
    for (; i < cps.size(); ++i) {
      if (wrapWidth > 0 && i == start && advance[i] > wrapWidth) block.brokeWord = true;  // one glyph too wide
      if (cps[i] == '\n') {
        hardBreak = true;
        break;
      }
      // The i > start test leaves at least one glyph on a line even if it is too wide; without it
      // the loop would not move on. With a wrap width of 50 and advances of 10, "aaa bbb"
      // overflows at the second b, goes back to the space and closes the line with width 30.
      if (wrapWidth > 0 && width + advance[i] > wrapWidth && i > start) {
        if (lastBreak != std::string_view::npos) {
          i = lastBreak;
          width = widthAtBreak;
        } else {
          block.brokeWord = true;
        }
        break;
      }
      const bool nextMayStart = i + 1 >= cps.size() || !neverStartsLine(cps[i + 1]);
      if (cps[i] == ' ' && nextMayStart) {  // French sets a space before "?" and "!"
        // The break sits on the space and the width leaves it out, so it does not shift centred or
        // right-aligned lines.
        lastBreak = i;
        widthAtBreak = width;
      } else if (breaksAnywhere(cps[i]) && nextMayStart) {
        // This character stays on the line, so the break lies behind it and its advance counts.
        lastBreak = i + 1;
        widthAtBreak = width + advance[i];
      }
      width += advance[i];
    }
    lines.push_back({start, i, width});
    if (i >= cps.size()) break;
    // Skip the newline or the space the line broke at.
    start = (hardBreak || cps[i] == ' ') ? i + 1 : i;
    // A space that ends the text and was broken at opens no further line, while a final newline
    // does.
    if (start == cps.size() && !hardBreak) break;
  }

  float blockWidth = wrapWidth;
  // Without a wrap width the widest line sets the block's width, and shorter lines are aligned
  // against it.
  if (blockWidth <= 0)
    for (const Line& l : lines) blockWidth = std::max(blockWidth, l.width);
  block.lines = static_cast<int>(lines.size());
  float lineHeight = lm.lineHeight * k;
  block.size = Vec2(blockWidth, lineHeight * static_cast<float>(lines.size()));

  for (std::size_t li = 0; li < lines.size(); ++li) {
    const Line& l = lines[li];
    float x = align == TextAlign::Left ? 0.0f : align == TextAlign::Center ? (blockWidth - l.width) * 0.5f : blockWidth - l.width;
    // With y up and the block's top at 0, baselines are negative: the first lies one ascent below
    // the top, each further one a line height lower.
    float baseline = -(static_cast<float>(li) * lineHeight + lm.ascent * k);
    for (std::size_t i = l.begin; i < l.end; ++i) {
      const AtlasGlyph& g = atlas.glyph(cps[i], size);
      if (g.page >= 0) {
        GlyphQuad q;
        // Glyph offsets run downwards from the baseline, hence the subtraction. With k 1, offsetY
        // -10 and height 12, the quad reaches from 2 below the baseline to 10 above it.
        q.min = Vec2(x + g.offsetX * k, baseline - (g.offsetY + g.height) * k);
        q.max = Vec2(x + (g.offsetX + g.width) * k, baseline - g.offsetY * k);
        q.uvMin = g.uvMin;
        q.uvMax = g.uvMax;
        q.page = g.page;
        q.line = static_cast<int>(li);
        block.quads.push_back(q);
      }
      x += advance[i];
    }
  }
  return block;
}

TextBlock layoutTextToFit(GlyphAtlas& atlas, std::string_view utf8, float pixelSize, Vec2 box, TextAlign align,
                          float* usedSize) {
  // Steps of a tenth down to a third of the asked size; the smallest is used even if it still
  // does not fit, which a test over every text of the game keeps from happening.
  constexpr float kStep = 0.9f, kSmallest = 0.33f;
  float size = pixelSize;
  TextBlock block = layoutText(atlas, utf8, size, box.x > 1 ? box.x : 0, align);
  // The test looks at the next size, so at most ten steps are taken, down to about 0.35 of the
  // asked size. Each step needs a full layout because the line breaks move with the size.
  while (box.x > 1 && !fits(block, box) && size * kStep >= pixelSize * kSmallest) {
    size *= kStep;
    block = layoutText(atlas, utf8, size, box.x, align);
  }
  if (usedSize) *usedSize = size;
  return block;
}

bool fits(const TextBlock& block, Vec2 box) {
  // A cut word fails the block even when the box takes any height, which makes layoutTextToFit
  // shrink for width alone.
  if (block.brokeWord) return false;
  // Half a pixel of slack: a line exactly as tall as its box fits.
  return box.y <= 0 || block.size.y <= box.y + 0.5f;
}

void keepLastLines(TextBlock& block, float height) {
  // This also keeps a block without lines from reaching the division below.
  if (block.lines <= 1) return;
  const float lineHeight = block.size.y / static_cast<float>(block.lines);
  // The cast drops a partly visible line: a height of 70 with lines of 30 keeps 2. From a block of
  // 5 lines, the first 3 are then removed and the rest move up by 90.
  const int fit = std::max(1, static_cast<int>(height / lineHeight));
  if (fit >= block.lines) return;
  const int first = block.lines - fit;
  const float up = lineHeight * static_cast<float>(first);
  std::erase_if(block.quads, [first](const GlyphQuad& q) { return q.line < first; });
  for (GlyphQuad& q : block.quads) {
    // Lines are renumbered from 0 so that they agree with the reduced line count.
    q.line -= first;
    q.min.y += up;
    q.max.y += up;
  }
  block.lines = fit;
  block.size.y = lineHeight * static_cast<float>(fit);
}

}  // namespace kart
