// Text drawn from the system's fonts: every language's glyphs, wrapping and alignment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/text/font_library.h"
#include "platform/text/glyph_atlas.h"
#include "platform/text/text_layout.h"

namespace kart {
namespace {

struct Fonts : ::testing::Test {
  FontLibrary fonts;
  void SetUp() override {
    if (fonts.loadSystemFonts() < 2) GTEST_SKIP() << "needs fonts-dejavu-core and fonts-droid-fallback";
  }
};

TEST_F(Fonts, EveryLanguageOfTheGameHasItsGlyphs) {
  const char* samples[] = {
      "Play Jouer Spielen Gioca Jugar",
      "àâæçéèêëîïôœùûüÿ ÀÉÈÇ ß äöü ÄÖÜ ñ ¡¿ ìòù",
      "Играть АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ абвгдеёжзийклмнопрстуфхцчшщъыьэюя",
      "开始 设置 商店 成就 语言 比赛 金币 能量",
      "プレイ ひらがな カタカナ ゲーム 設定",
      "0123456789 +-*/%:.,!?()",
  };
  GlyphAtlas atlas(fonts);
  for (const char* s : samples) {
    TextBlock b = layoutText(atlas, s, 24, 0, TextAlign::Left);
    EXPECT_EQ(b.missing, 0) << s;
    EXPECT_GT(b.quads.size(), 5u) << s;
  }
}

TEST_F(Fonts, LinesWrapAtSpacesOrBetweenIdeographsAndAlign) {
  GlyphAtlas atlas(fonts);
  TextBlock one = layoutText(atlas, "Spielen", 32, 0, TextAlign::Left);
  EXPECT_EQ(one.lines, 1);
  float w = one.size.x;
  TextBlock wrapped = layoutText(atlas, "Spielen Spielen Spielen", 32, w * 1.5f, TextAlign::Left);
  EXPECT_EQ(wrapped.lines, 3);
  TextBlock cjk = layoutText(atlas, "开始开始开始开始开始开始", 32, 100, TextAlign::Left);
  EXPECT_GE(cjk.lines, 3);
  for (const GlyphQuad& q : cjk.quads) EXPECT_LE(q.max.x, 100.5f);
  EXPECT_EQ(layoutText(atlas, "a\nb\n", 32, 0, TextAlign::Left).lines, 3);

  // Alignment within a 400-pixel block.
  auto left = [](const TextBlock& b) {
    float x = 1e9f;
    for (const GlyphQuad& q : b.quads) x = std::min(x, q.min.x);
    return x;
  };
  float l = left(layoutText(atlas, "Jugar", 32, 400, TextAlign::Left));
  float c = left(layoutText(atlas, "Jugar", 32, 400, TextAlign::Center));
  float r = left(layoutText(atlas, "Jugar", 32, 400, TextAlign::Right));
  EXPECT_LT(l, 5.0f);
  EXPECT_NEAR(c - l, (r - l) / 2, 1.0f);
  EXPECT_GT(r, 300.0f);
}

TEST_F(Fonts, AFieldKeepsTheLastLinesThatFitMovedToItsTop) {
  GlyphAtlas atlas(fonts);
  TextBlock b = layoutText(atlas, "one two three four five six seven", 32, 90, TextAlign::Left);
  ASSERT_GE(b.lines, 4);
  const float lineHeight = b.size.y / static_cast<float>(b.lines);
  const TextBlock whole = b;
  keepLastLines(b, lineHeight * 2.5f);
  EXPECT_EQ(b.lines, 2);
  EXPECT_FLOAT_EQ(b.size.y, lineHeight * 2);
  // What is left is the block's last two lines, now on top, inside the height.
  std::size_t kept = 0;
  for (const GlyphQuad& q : whole.quads) kept += q.line >= whole.lines - 2;
  EXPECT_EQ(b.quads.size(), kept);
  for (const GlyphQuad& q : b.quads) {
    EXPECT_LT(q.line, 2);
    EXPECT_GE(q.min.y, -b.size.y - 0.5f);
    EXPECT_LE(q.max.y, 0.5f + lineHeight * 0.2f);
  }
  TextBlock one = layoutText(atlas, "one two three four", 32, 60, TextAlign::Left);
  keepLastLines(one, 1);
  EXPECT_EQ(one.lines, 1) << "a field lower than a line still shows the last one";
  EXPECT_FALSE(one.quads.empty());
}

TEST(Text, MalformedUtf8BecomesReplacementCharacters) {
  EXPECT_EQ(decodeUtf8("aЖ开\xF0\x9F\x98\x80"), (std::vector<std::uint32_t>{'a', 0x416, 0x5F00, 0x1F600}));
  EXPECT_EQ(decodeUtf8("\xC3"), (std::vector<std::uint32_t>{0xFFFD}));
  EXPECT_EQ(decodeUtf8("\xE5\x28x"), (std::vector<std::uint32_t>{0xFFFD, '(', 'x'}));
}

}  // namespace
}  // namespace kart
