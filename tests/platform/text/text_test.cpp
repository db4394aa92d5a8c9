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
  // A skip in SetUp also skips the test's body, so a machine with fewer than two fonts reports
  // skipped tests, not failed ones.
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
    // Guards against an empty layout, which could also report nothing missing.
    EXPECT_GT(b.quads.size(), 5u) << s;
  }
}

TEST_F(Fonts, LinesWrapAtSpacesOrBetweenIdeographsAndAlign) {
  GlyphAtlas atlas(fonts);
  TextBlock one = layoutText(atlas, "Spielen", 32, 0, TextAlign::Left);
  EXPECT_EQ(one.lines, 1);
  float w = one.size.x;
  // At one and a half words wide no second word fits beside the first, so three words take three
  // lines.
  TextBlock wrapped = layoutText(atlas, "Spielen Spielen Spielen", 32, w * 1.5f, TextAlign::Left);
  EXPECT_EQ(wrapped.lines, 3);
  // Twelve ideographs of about 32 pixels need some 384, and there is no space to break at.
  TextBlock cjk = layoutText(atlas, "开始开始开始开始开始开始", 32, 100, TextAlign::Left);
  EXPECT_GE(cjk.lines, 3);
  for (const GlyphQuad& q : cjk.quads) EXPECT_LE(q.max.x, 100.5f);
  // The newline at the end opens a third, empty line.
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
  // Right alignment moves the word by all the free width and centring by half of it: a word 80
  // wide in 400 moves by 320 and by 160.
  EXPECT_NEAR(c - l, (r - l) / 2, 1.0f);
  EXPECT_GT(r, 300.0f);
}

TEST_F(Fonts, NoLineStartsWithClosingPunctuationOrASmallKana) {
  GlyphAtlas atlas(fonts);
  // Wrapped at every width from four to twenty characters (narrower, "ちょっ" has no break left),
  // no line may start with one of these.
  const std::string text = "テキストを入力します。ここでは、ラベルを購入し、ナンバープレートの色を設定することができます。ちょっと（試験）です！";
  const char* neverFirst[] = {"。", "、", "）", "！", "ー", "ョ", "ょ", "っ"};
  // A glyph is recognised by its corner in the atlas, so the samples and the text must share one
  // atlas and one size, here 24.
  std::vector<Vec2> forbidden;
  for (const char* c : neverFirst) {
    const TextBlock one = layoutText(atlas, c, 24, 0, TextAlign::Left);
    ASSERT_EQ(one.quads.size(), 1u) << c;
    forbidden.push_back(one.quads[0].uvMin);
  }
  // The width of one ideograph serves as the unit for the wrapping widths; the half pixel added to
  // them below keeps rounding from pushing out the last character.
  const float em = layoutText(atlas, "字", 24, 0, TextAlign::Left).size.x;
  for (int chars = 4; chars <= 20; ++chars) {
    const TextBlock b = layoutText(atlas, text, 24, em * static_cast<float>(chars) + 0.5f, TextAlign::Left);
    for (int line = 0; line < b.lines; ++line) {
      // The line's first glyph is found by its position, so the test does not depend on the order
      // of the quads.
      const GlyphQuad* first = nullptr;
      for (const GlyphQuad& q : b.quads)
        if (q.line == line && (!first || q.min.x < first->min.x)) first = &q;
      ASSERT_NE(first, nullptr);
      for (std::size_t k = 0; k < forbidden.size(); ++k)
        EXPECT_NE(first->uvMin, forbidden[k]) << neverFirst[k] << " starts line " << line << " at " << chars << " characters";
    }
  }
  // French puts a space before "?": the line breaks before the word, not before the mark.
  const float narrow = layoutText(atlas, "ALLER CONTINUER", 32, 0, TextAlign::Left).size.x + 4;
  // The width holds the first two words and 4 pixels more, too little for the space and the mark,
  // so "CONTINUER" has to move down with them.
  const TextBlock french = layoutText(atlas, "ALLER CONTINUER ?", 32, narrow, TextAlign::Left);
  EXPECT_EQ(french.lines, 2);
  const TextBlock mark = layoutText(atlas, "?", 32, 0, TextAlign::Left);
  for (const GlyphQuad& q : french.quads) {
    if (q.uvMin == mark.quads[0].uvMin) {
      // A mark alone would sit near x = 0; beyond 20 something stands before it.
      EXPECT_GT(q.min.x, 20.0f) << "\"?\" alone at a line's start";
    }
  }
}

TEST_F(Fonts, ATextShrinksUntilItShowsWholeInItsBox) {
  GlyphAtlas atlas(fonts);
  struct Case {
    const char* text;
    Vec2 box;
    bool shrinks;
  } cases[] = {
      {"Play", {200, 60}, false},
      {"Abholen Auszeichnungen", {150, 40}, true},                     // two lines do not fit the height
      {"Geschwindigkeit", {150, 200}, true},                           // one word wider than the box
      {"Fehler einer Verbindung zum Internet", {240, 30}, true},
      {"あなたはこの購入のための十分なお金を持っていません", {200, 40}, true},
  };
  for (const Case& c : cases) {
    float used = 0;
    const TextBlock b = layoutTextToFit(atlas, c.text, 32, c.box, TextAlign::Center, &used);
    EXPECT_TRUE(fits(b, c.box)) << c.text;
    // The size must go down before a word is cut: "Geschwindigkeit" has height to spare in its box
    // and still has to shrink.
    EXPECT_FALSE(b.brokeWord) << c.text;
    EXPECT_LE(b.size.y, c.box.y + 0.5f) << c.text;
    if (c.shrinks) EXPECT_LT(used, 32.0f) << c.text;
    else EXPECT_FLOAT_EQ(used, 32.0f) << c.text;
    for (const GlyphQuad& q : b.quads) EXPECT_LE(q.max.x, c.box.x + 1.0f) << c.text;
  }
  // An unsized text is laid out as asked, on one line.
  float used = 0;
  // A box of zero sets no limit, so the size stays at 32.
  const TextBlock free = layoutTextToFit(atlas, "Abholen Auszeichnungen", 32, {0, 0}, TextAlign::Left, &used);
  EXPECT_EQ(free.lines, 1);
  EXPECT_FLOAT_EQ(used, 32.0f);
  // A word cut between letters never fits, whatever the height.
  EXPECT_FALSE(fits(layoutText(atlas, "Geschwindigkeit", 32, 60, TextAlign::Left), {60, 1000}));
}

TEST_F(Fonts, AFieldKeepsTheLastLinesThatFitMovedToItsTop) {
  GlyphAtlas atlas(fonts);
  TextBlock b = layoutText(atlas, "one two three four five six seven", 32, 90, TextAlign::Left);
  ASSERT_GE(b.lines, 4);
  const float lineHeight = b.size.y / static_cast<float>(b.lines);
  // keepLastLines changes its block in place, so the comparison below needs a copy taken first.
  const TextBlock whole = b;
  // Room for two and a half lines keeps two, as a line is kept whole or not at all.
  keepLastLines(b, lineHeight * 2.5f);
  EXPECT_EQ(b.lines, 2);
  EXPECT_FLOAT_EQ(b.size.y, lineHeight * 2);
  // What is left is the block's last two lines, now on top, inside the height.
  std::size_t kept = 0;
  for (const GlyphQuad& q : whole.quads) kept += q.line >= whole.lines - 2;
  EXPECT_EQ(b.quads.size(), kept);
  for (const GlyphQuad& q : b.quads) {
    // The kept lines are numbered from 0 again, so 3 and 4 become 0 and 1.
    EXPECT_LT(q.line, 2);
    // y points up with the block's top at 0, so its lines lie between 0 and -size.y; the slack
    // allows for glyphs that reach slightly past their line.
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
  // 0xC3 announces a second byte that never comes, so the end of the input must be checked before
  // reading on.
  EXPECT_EQ(decodeUtf8("\xC3"), (std::vector<std::uint32_t>{0xFFFD}));
  // 0xE5 needs two continuation bytes and 0x28 is not one. Only the lead byte is replaced;
  // decoding resumes at 0x28, which is "(", so no valid character is swallowed.
  EXPECT_EQ(decodeUtf8("\xE5\x28x"), (std::vector<std::uint32_t>{0xFFFD, '(', 'x'}));
}

}  // namespace
}  // namespace kart
