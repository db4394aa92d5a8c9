// Procedural meshes, pictures, sounds and text, all made at load: shape and content checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/presentation/clip_synth.h"
#include "platform/presentation/font_library.h"
#include "platform/presentation/glyph_atlas.h"
#include "platform/presentation/procedural_sky.h"
#include "platform/presentation/procedural_sprites.h"
#include "platform/presentation/procedural_textures.h"
#include "platform/presentation/text_layout.h"
#include "platform/render/primitives.h"
#include "platform/render/terrain_mesh.h"

namespace kart {
namespace {

// Calls the generators for meshes, terrain, pictures, skies, sounds and text, and checks the data
// they return instead of comparing it with stored files. Meshes are checked for bounds and
// triangle direction, pictures through chosen pixels, clips through peak and seam, and text
// through line counts and glyph positions. The lookups by name are also given unknown names, to
// pin down what comes back then. The cases do not depend on each other, and those that need real
// fonts are skipped when too few can be loaded.
TEST(Primitives, AreWellFormedAndWoundClockwiseFromOutside) {
  struct Case {
    const char* name;
    MeshPtr mesh;
    Vec3 extent;  // half size along each axis
  };
  // Extents are half the full size: a box of 2, 4, 6 reaches 1, 2, 3. The torus reaches its ring
  // radius plus its tube radius sideways, 1 + 0.25 = 1.25, but only the tube radius upwards.
  const Case cases[] = {{"box", primitives::box(Vec3(2, 4, 6)), {1, 2, 3}},
                        {"cylinder", primitives::cylinder(0.5f, 2.0f, 12), {0.5f, 1, 0.5f}},
                        {"sphere", primitives::sphere(1.5f, 16, 8), {1.5f, 1.5f, 1.5f}},
                        {"plane", primitives::plane(4, 2, 3), {2, 0, 1}},
                        {"torus", primitives::torus(1.0f, 0.25f, 16, 8), {1.25f, 0.25f, 1.25f}}};
  for (const Case& c : cases) {
    const Mesh& m = *c.mesh;
    // These stop the test at once because the loops below use position indices to read the normals
    // and step through the indices three at a time.
    ASSERT_EQ(m.normals.size(), m.positions.size()) << c.name;
    ASSERT_EQ(m.uvs.size(), m.positions.size()) << c.name;
    ASSERT_EQ(m.indices.size() % 3, 0u) << c.name;
    ASSERT_FALSE(m.indices.empty()) << c.name;
    // The bounds start inside out, so the first vertex replaces both of them.
    Vec3 lo(1e9f), hi(-1e9f);
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
      lo = glm::min(lo, m.positions[i]);
      hi = glm::max(hi, m.positions[i]);
      EXPECT_NEAR(glm::length(m.normals[i]), 1.0f, 1e-4f) << c.name;
    }
    // Checking both ends against the same extent also proves that the shape is centred on the
    // origin.
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(hi[a], c.extent[a], 1e-4f) << c.name << " axis " << a;
      EXPECT_NEAR(lo[a], -c.extent[a], 1e-4f) << c.name << " axis " << a;
    }
    int inward = 0, degenerate = 0;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
      ASSERT_LT(std::max({m.indices[t], m.indices[t + 1], m.indices[t + 2]}), m.positions.size()) << c.name;
      Vec3 p0 = m.positions[m.indices[t]], p1 = m.positions[m.indices[t + 1]], p2 = m.positions[m.indices[t + 2]];
      Vec3 face = glm::cross(p1 - p0, p2 - p0);  // clockwise seen from outside in a left-handed frame
      // The cross product's length is twice the triangle's area. A triangle with no area has no
      // facing to test, so it is only counted.
      if (glm::length(face) < 1e-9f) {
        ++degenerate;
        continue;
      }
      // The sum of the corner normals stands for the outward direction. Only the sign of the dot
      // product matters, so it needs no normalising.
      Vec3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
      inward += glm::dot(face, n) < 0;
    }
    EXPECT_EQ(inward, 0) << c.name;
    // Only the poles of the sphere collapse rows of triangles.
    EXPECT_LE(degenerate, std::string(c.name) == "sphere" ? 32 : 0) << c.name;
  }
}

TEST(TerrainMesh, CoarserForLargerErrorsWithTheEdgesKept) {
  TerrainData d;
  d.resolution = 33;
  d.size = Vec3(64, 8, 32);
  // Heights rise evenly from 0 at the first sample to (32 + 32) / 64 = 1 at the last. Scaled by
  // the size's 8, that gives the top corner expected below.
  for (int z = 0; z < 33; ++z)
    for (int x = 0; x < 33; ++x) d.heights.push_back(static_cast<float>(x + z) / 64.0f);
  struct Case {
    float error;
    int stride;
  };
  // The expected stride is the largest power of two below the error, but at least 1 and at most
  // 16: an error of 3 gives 2, while exactly 2 still gives 1. Each of these divides the 32 cells
  // of a side, so the last row and column are always sampled.
  const Case cases[] = {{0.5f, 1}, {2, 1}, {3, 2}, {5, 4}, {9, 8}, {100, 16}};  // 16: two cells a side remain
  // The largest possible value lets the first mesh pass. Equal counts are allowed because the
  // first two errors share a stride.
  std::size_t previous = SIZE_MAX;
  for (const Case& c : cases) {
    int stride = terrainStride(c.error, d.resolution);
    EXPECT_EQ(stride, c.stride) << c.error;
    MeshPtr m = buildTerrainMesh(d, stride);
    EXPECT_LE(m->positions.size(), previous) << c.error;
    previous = m->positions.size();
    Vec3 lo(1e9f), hi(-1e9f);
    for (Vec3 p : m->positions) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    EXPECT_EQ(lo, Vec3(0, 0, 0)) << c.error;
    EXPECT_EQ(hi, Vec3(64, 8, 32)) << c.error;  // the far corner at the full height
    for (std::size_t t = 0; t < m->indices.size(); t += 3) {
      Vec3 p0 = m->positions[m->indices[t]], p1 = m->positions[m->indices[t + 1]], p2 = m->positions[m->indices[t + 2]];
      EXPECT_GT(glm::cross(p1 - p0, p2 - p0).y, 0.0f);  // faces up
    }
  }
}

// Share of opaque pixels, and the colour at a point.
float coverage(const Image& img) {
  int n = 0;
  // Starts at byte 3 and steps by 4, so only alpha is read.
  for (std::size_t i = 3; i < img.rgba.size(); i += 4) n += img.rgba[i] > 128;
  return static_cast<float>(n) / static_cast<float>(img.width * img.height);
}

TEST(Pictures, KnownNamesAreDrawnAndUnknownOnesAreFlagged) {
  for (std::string name : {"checker", "asphalt", "grass", "kart0", "kart1", "kart2", "wheel0", "wheel1", "wheel2", "sand"}) {
    // Starts at the opposite of the expected result, so the check fails if the call leaves the
    // flag untouched. The unknown name below starts from false for the same reason.
    bool fallback = true;
    Image img = ProceduralTextures::make(name, &fallback);
    EXPECT_FALSE(fallback) << name;
    EXPECT_GT(img.width, 0) << name;
    EXPECT_EQ(img.rgba.size(), static_cast<std::size_t>(img.width * img.height * 4)) << name;
  }
  bool fallback = false;
  Image bad = ProceduralTextures::make("no such texture", &fallback);
  EXPECT_TRUE(fallback);
  EXPECT_EQ(bad.at(0, 0)[1], 0);  // the magenta and black checker, never green

  // The kart skins tell the three karts apart.
  auto centre = [](const Image& i) { return i.at(i.width / 4, i.height / 2); };
  Image k0 = ProceduralTextures::make("kart0"), k1 = ProceduralTextures::make("kart1");
  // Channel 0 is red and channel 2 is blue: the first kart must be redder, the second bluer.
  EXPECT_GT(centre(k0)[0], centre(k0)[2]);
  EXPECT_GT(centre(k1)[2], centre(k1)[0]);
}

TEST(Pictures, SpriteNamesResolveByKeyword) {
  struct Case {
    const char* name;
    const char* shape;
  };
  // Matching ignores case, and some names hold two keywords: "health_bar" is a bar, while "health"
  // alone is a heart. An arrow without a direction points up, an intro without a digit is picture
  // 0, an empty name is plain white, and a name without a known keyword gives an empty shape.
  const Case cases[] = {{"", "white"},          {"RoundButton", "circle"}, {"pedal", "pedal"},
                        {"arrow_left", "arrow_left"}, {"ArrowRight", "arrow_right"}, {"arrow", "arrow_up"},
                        {"health_bar", "bar"}, {"health", "heart"},  {"progress_fill", "bar"},   {"icon_coin", "coin"},
                        {"toggle_bg", "checkbox"}, {"mystery", ""}, {"intro2", "intro2"}, {"LoadIntro_1", "intro1"},
                        {"intro_ring", "intro0"}};
  for (const Case& c : cases) EXPECT_EQ(ProceduralSprites::shapeOf(c.name), c.shape) << c.name;

  Image circle = ProceduralSprites::make("circle");
  EXPECT_EQ(circle.at(circle.width / 2, circle.height / 2)[3], 255);
  EXPECT_EQ(circle.at(0, 0)[3], 0);
  // A circle filling its square covers pi / 4 of it. With a diameter of 96% of the side, that
  // becomes 0.785 * 0.9216, about 0.72.
  EXPECT_NEAR(coverage(circle), 3.14159f / 4 * 0.96f * 0.96f, 0.02f);
  Image right = ProceduralSprites::make("arrow_right");
  // The head points right: more ink on the right edge's column than on the left's middle.
  EXPECT_GT(right.at(right.width * 9 / 10, right.height / 2)[3], 128);
  EXPECT_LT(right.at(right.width / 2, right.height / 20)[3], 128);
  bool fallback = false;
  ProceduralSprites::make("mystery", &fallback);
  EXPECT_TRUE(fallback);
}

TEST(Pictures, TheThreeIntroPicturesAre16To9AndDiffer) {
  Image pictures[3] = {ProceduralSprites::make("intro0"), ProceduralSprites::make("intro1"),
                       ProceduralSprites::make("intro2")};
  for (const Image& p : pictures) {
    // Cross-multiplying keeps the ratio exact in integers: 320 by 180 would give 2880 on both
    // sides.
    EXPECT_EQ(p.width * 9, p.height * 16);
    EXPECT_EQ(p.at(p.width / 2, p.height / 10)[3], 255) << "opaque";
  }
  // Their skies tell them apart: dusk, day, night.
  auto sky = [](const Image& p) { return p.at(p.width / 10, p.height / 20); };
  // The two blue comparisons order day above dusk above night, which separates all three pictures.
  EXPECT_GT(sky(pictures[1])[2], sky(pictures[0])[2]);
  EXPECT_GT(sky(pictures[0])[2], sky(pictures[2])[2]);
  EXPECT_NE(pictures[0].rgba, pictures[1].rgba);
}

TEST(Pictures, TheTwoSkiesDiffer) {
  SkyLook day = ProceduralSky::look("sky0"), dusk = ProceduralSky::look("sky1");
  Vec3 dayTop = ProceduralSky::colourAt(day, 1), duskHorizon = ProceduralSky::colourAt(dusk, 0);
  EXPECT_GT(dayTop.z, dayTop.x + 0.3f);               // blue overhead
  EXPECT_GT(duskHorizon.x, duskHorizon.z + 0.3f);     // orange at the horizon
  Image img = ProceduralSky::image(day, 64, 32);
  // Around the horizon the picture wraps: the first and last columns match closely.
  int diff = 0;
  // Columns 0 and 63 become neighbours when the picture wraps. The worst row decides, so a seam in
  // a single row is enough to fail.
  for (int y = 0; y < 32; ++y) diff = std::max(diff, std::abs(img.at(0, y)[2] - img.at(63, y)[2]));
  EXPECT_LT(diff, 40);
}

TEST(Clips, EveryNamedSoundIsMadeAndLoopsJoinSmoothly) {
  const std::vector<std::string> expected = {"engine1", "engine2", "coin", "click", "tick", "explosion", "error",
                                             "purchase", "music", "impact", "gasoline", "checkpoint", "heal"};
  for (const auto& name : expected) {
    Clip c = ClipSynth::make(name);
    // Must stop here when empty, as front() and back() below need at least one sample.
    ASSERT_FALSE(c.samples.empty()) << name;
    int peak = 0;
    for (auto s : c.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 20000) << name;  // normalised, not silent
    bool loops = name == "engine1" || name == "engine2" || name == "music";
    EXPECT_EQ(c.loops, loops) << name;
    // A loop's seam steps no further than the clip already does from one sample to the next
    // (an engine's buzz has steep edges of its own); a one-shot ends in silence.
    int steepest = 0;
    for (std::size_t i = 1; i < c.samples.size(); ++i) steepest = std::max(steepest, std::abs(c.samples[i] - c.samples[i - 1]));
    // If the steepest step inside the clip is 900, a last sample of -700 followed by a first of
    // 100 passes, since that jump is 800.
    if (loops) EXPECT_LE(std::abs(c.samples.front() - c.samples.back()), steepest) << name;
    else EXPECT_LT(std::abs(c.samples.back()), 300) << name;
  }
  EXPECT_GT(ClipSynth::make("music").seconds(), 4.0);
  // An unknown sound gives an empty clip, unlike an unknown texture, which still gives a picture.
  EXPECT_TRUE(ClipSynth::make("nothing").samples.empty());
}

// Gives each test its own font library. Skipping in SetUp keeps the test body from running, so a
// machine without the fonts reports a skip, not a failure.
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
    // A width of 0 turns wrapping off.
    TextBlock b = layoutText(atlas, s, 24, 0, TextAlign::Left);
    EXPECT_EQ(b.missing, 0) << s;
    // A layout that dropped the text would also report nothing missing, so the quads are counted
    // too.
    EXPECT_GT(b.quads.size(), 5u) << s;
  }
}

TEST_F(Fonts, LinesWrapAtSpacesOrBetweenIdeographsAndAlign) {
  GlyphAtlas atlas(fonts);
  TextBlock one = layoutText(atlas, "Spielen", 32, 0, TextAlign::Left);
  EXPECT_EQ(one.lines, 1);
  float w = one.size.x;
  // One word fits in 1.5 word widths but two do not, so each of the three takes its own line.
  TextBlock wrapped = layoutText(atlas, "Spielen Spielen Spielen", 32, w * 1.5f, TextAlign::Left);
  EXPECT_EQ(wrapped.lines, 3);
  // Twelve ideographs without a space can only be broken between characters. At roughly 32 pixels
  // each they need about 384, far more than the 100 given.
  TextBlock cjk = layoutText(atlas, "开始开始开始开始开始开始", 32, 100, TextAlign::Left);
  EXPECT_GE(cjk.lines, 3);
  for (const GlyphQuad& q : cjk.quads) EXPECT_LE(q.max.x, 100.5f);
  // The newline at the end opens a third, empty line.
  EXPECT_EQ(layoutText(atlas, "a\nb\n", 32, 0, TextAlign::Left).lines, 3);

  // Alignment within a 400-pixel block.
  auto left = [](const TextBlock& b) {
    // The leftmost quad edge marks where the text starts. A block without quads would return the
    // huge starting value.
    float x = 1e9f;
    for (const GlyphQuad& q : b.quads) x = std::min(x, q.min.x);
    return x;
  };
  float l = left(layoutText(atlas, "Jugar", 32, 400, TextAlign::Left));
  float c = left(layoutText(atlas, "Jugar", 32, 400, TextAlign::Center));
  float r = left(layoutText(atlas, "Jugar", 32, 400, TextAlign::Right));
  EXPECT_LT(l, 5.0f);
  // Centring leaves half the free space on the left: if right alignment moves the text by 320
  // pixels, centring moves it by 160. One pixel of slack allows for rounding.
  EXPECT_NEAR(c - l, (r - l) / 2, 1.0f);
  EXPECT_GT(r, 300.0f);
}

TEST(Text, MalformedUtf8BecomesReplacementCharacters) {
  // Covers sequences of one, two, three and four bytes. The last carries the bits 0x1F, 0x18 and 0
  // after its lead byte, which join to 0x1F600.
  EXPECT_EQ(decodeUtf8("aЖ开\xF0\x9F\x98\x80"), (std::vector<std::uint32_t>{'a', 0x416, 0x5F00, 0x1F600}));
  // The lead byte promises one more, but the string ends: one replacement comes out.
  EXPECT_EQ(decodeUtf8("\xC3"), (std::vector<std::uint32_t>{0xFFFD}));
  // 0xE5 promises two continuation bytes, but 0x28 is a plain '('. Only the lead byte is replaced,
  // and decoding resumes at the '(' so that valid text after an error is kept.
  EXPECT_EQ(decodeUtf8("\xE5\x28x"), (std::vector<std::uint32_t>{0xFFFD, '(', 'x'}));
}

}  // namespace
}  // namespace kart
