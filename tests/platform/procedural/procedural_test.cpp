// The engine's generated pictures and its registry of named generators, with no game art in it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "image_checks.h"
#include "platform/procedural/asset_registry.h"
#include "platform/procedural/paint.h"
#include "platform/procedural/procedural_sky.h"
#include "platform/procedural/shape_sprites.h"

namespace kart {
namespace {

using test::opaqueShare;

// Exercises the registry of named generators and the sky painter by making small pictures and
// sounds and measuring them. The registry tests all go through the one object that shared()
// returns, so a generator added in one test stays there for whatever runs later in the same
// process. The sky test needs no registration: it passes its look straight to the painter.
TEST(AssetRegistry, HoldsOnlyTheEnginesOwnPicturesUntilTheGameRegistersMore) {
  const AssetRegistry& r = AssetRegistry::shared();
  // The renderers' own sprites and the white texture; the empty name is white.
  for (const char* name : {"white", "soft", "bar", "knob", "button", "checkbox", "check", ""}) {
    Image img = r.sprite(name);
    EXPECT_GT(opaqueShare(img), 0.05f) << name;
  }
  EXPECT_EQ(r.sprite("").rgba, r.sprite("white").rgba);
  EXPECT_EQ(r.sprite("bar").width, 256) << "a bar is wide";
  Image white = r.texture("");
  EXPECT_EQ(white.at(7, 9)[1], 255);
  EXPECT_EQ(r.clipSeconds(""), 0) << "no clip is no sound, not an error";
}

TEST(AssetRegistry, AGeneratorIsFoundByItsExactNameAndReplacedWhenRegisteredAgain) {
  AssetRegistry& r = AssetRegistry::shared();
  r.addSprite("test_dot", [] { return shapes::rasterise([](Vec2 p) { return shapes::Sample{shapes::circle(p, 0.5f)}; }); });
  // The expected share is the circle's area over that of a square of side 2: pi * 0.5 * 0.5 / 4,
  // about 0.196.
  EXPECT_NEAR(opaqueShare(r.sprite("test_dot")), 3.14159f / 4 * 0.25f, 0.02f);
  // The first generator has already been run by now, so a width of 8 also shows that its picture
  // is not kept under the name.
  r.addSprite("test_dot", [] { return checkerImage(8, 4, {1, 1, 1, 1}, {0, 0, 0, 0}); });
  EXPECT_EQ(r.sprite("test_dot").width, 8);

  // The stated length and the samples must agree: 11025 samples in 0.5 s is 22050 a second.
  r.addClip("test_beep", 0.5, [] { return Clip{.name = "test_beep", .samples = std::vector<std::int16_t>(11025, 1)}; });
  EXPECT_EQ(r.clipSeconds("test_beep"), 0.5);
  EXPECT_EQ(r.clip("test_beep").seconds(), 0.5);
  EXPECT_NE(std::find(r.clipNames().begin(), r.clipNames().end(), "test_beep"), r.clipNames().end());
}

TEST(AssetRegistry, ANameNobodyRegisteredIsAProgrammerErrorThatNamesIt) {
  // In this style each death check runs in a freshly started copy of the test binary, which
  // repeats this test up to that check.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("KART_TEST", "1", 1);
  const AssetRegistry& r = AssetRegistry::shared();
  // Not a picture of something else that shares a word with the name.
  EXPECT_DEATH(r.sprite("button_coin"), "no sprite named \"button_coin\" is registered");
  EXPECT_DEATH(r.texture("asphalt"), "no texture named \"asphalt\" is registered");
  EXPECT_DEATH(r.clipSeconds("coin"), "no clip named \"coin\" is registered");
  EXPECT_DEATH(r.sky("sky7"), "no sky named \"sky7\" is registered");
}

TEST(ProceduralSky, APaintedSkyWrapsAroundTheHorizonAndHasItsLooksColours) {
  SkyLook look;
  look.zenith = {0.1f, 0.2f, 0.9f};
  look.horizon = {0.9f, 0.6f, 0.3f};
  look.ground = {0.3f, 0.3f, 0.3f};
  look.cloud = {1, 1, 1};
  look.cloudCover = 0.4f;
  // Height 1 must give the pure zenith colour and 0 the pure horizon colour, with no cloud mixed
  // in.
  Vec3 top = ProceduralSky::colourAt(look, 1), low = ProceduralSky::colourAt(look, 0);
  EXPECT_NEAR(top.z, 0.9f, 1e-4f);
  EXPECT_NEAR(low.x, 0.9f, 1e-4f);
  Image img = ProceduralSky::image(look, 64, 32);
  int diff = 0;
  // Columns 0 and 63 meet where the picture wraps, so the largest blue difference over the rows
  // measures the seam.
  for (int y = 0; y < 32; ++y) diff = std::max(diff, std::abs(img.at(0, y)[2] - img.at(63, y)[2]));
  EXPECT_LT(diff, 40);
}

}  // namespace
}  // namespace kart
