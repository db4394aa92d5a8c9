// The game's pictures and sounds, as the engine's registry hands them out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "art/game_art.h"
#include "image_checks.h"
#include "platform/procedural/procedural_sky.h"

namespace kart {
namespace {

using test::opaqueShare;

// The art is registered once, before the suite's first test. The tests then share the process-wide
// registry and only ask it for pictures and sounds.
class Art : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { registerGameArt(); }
  const AssetRegistry& r = AssetRegistry::shared();
};

TEST_F(Art, EveryTextureIsDrawnAndTheKartSkinsTellTheKartsApart) {
  for (std::string name : {"checker", "asphalt", "road", "grass", "ground", "sand", "dirt", "wood", "metal", "brick",
                           "concrete", "water", "curb", "leaves", "chequer", "rock", "kart0", "kart1", "kart2",
                           "wheel0", "wheel1", "wheel2"}) {
    Image img = r.texture(name);
    EXPECT_EQ(img.width, 128) << name;
    // Four bytes per pixel, so a square picture 128 wide holds 128 * 128 * 4 = 65536 bytes.
    EXPECT_EQ(img.rgba.size(), static_cast<std::size_t>(img.width * img.height * 4)) << name;
  }
  // Samples a quarter of the way across and halfway down, which is pixel (32, 64) here. Index 0 is
  // red and index 2 is blue, so the checks want a reddish kart0 and a bluish kart1.
  auto centre = [](const Image& i) { return i.at(i.width / 4, i.height / 2); };
  Image k0 = r.texture("kart0"), k1 = r.texture("kart1");
  EXPECT_GT(centre(k0)[0], centre(k0)[2]);
  EXPECT_GT(centre(k1)[2], centre(k1)[0]);
}

TEST_F(Art, SpritesHaveTheirShapesAndTheScenesOtherNamesDrawTheSamePictures) {
  Image circle = r.sprite("circle");
  // Index 3 is the alpha value: 255 at the middle is opaque, 0 in the corner is clear.
  EXPECT_EQ(circle.at(circle.width / 2, circle.height / 2)[3], 255);
  EXPECT_EQ(circle.at(0, 0)[3], 0);
  // A circle filling its square covers pi/4 of it. With a radius of 0.96 of half the width that is
  // about 0.724, and the tolerance leaves room for soft edges.
  EXPECT_NEAR(opaqueShare(circle), 3.14159f / 4 * 0.96f * 0.96f, 0.02f);
  Image right = r.sprite("arrow_right");
  // Near the right edge the tip is found only at mid-height. The next check looks close to the top
  // at the middle column, where an arrow pointing up would have its head.
  EXPECT_GT(right.at(right.width * 9 / 10, right.height / 2)[3], 128) << "the head points right";
  EXPECT_LT(right.at(right.width / 2, right.height / 20)[3], 128);
  // The accelerator is tall and narrow, the brake wide and low.
  Image gas = r.sprite("accelerator_pedal"), brake = r.sprite("brake_pedal");
  EXPECT_GT(gas.at(gas.width / 2, gas.height / 20)[3], 128);
  EXPECT_LT(gas.at(gas.width / 20, gas.height / 2)[3], 128);
  EXPECT_GT(brake.at(brake.width / 20 + 2, brake.height * 3 / 4)[3], 128);
  EXPECT_LT(brake.at(brake.width / 2, brake.height / 10)[3], 128);
  Image coin = r.sprite("coin");
  EXPECT_GT(coin.at(64, 64)[0], coin.at(64, 64)[2] + 100) << "the coin is gold";

  // Every pair has to match in all its bytes, so a new drawing for one name has to reach the other
  // as well.
  const std::pair<const char*, const char*> same[] = {
      {"frame", "panel"}, {"camera_dot", "camera"}, {"arrows_right", "arrow_right"},
      {"accelerator_pedal", "accelerator"}, {"brake_pedal", "brake"}, {"glow", "soft"}, {"fill", "bar"}, {"tilt_knob", "knob"}};
  for (const auto& [name, shape] : same) EXPECT_EQ(r.sprite(name).rgba, r.sprite(shape).rgba) << name;
  EXPECT_NE(r.sprite("music").rgba, r.sprite("sound").rgba) << "the music's slider carries a note, the sound's a speaker";
}

TEST_F(Art, TheThreeIntroPicturesAre16To9AndDiffer) {
  Image pictures[3] = {r.sprite("intro0"), r.sprite("intro1"), r.sprite("intro2")};
  for (const Image& p : pictures) {
    // Multiplying crosswise keeps the ratio in whole numbers: 1280 by 720 would give 11520 on both
    // sides.
    EXPECT_EQ(p.width * 9, p.height * 16);
    EXPECT_EQ(p.at(p.width / 2, p.height / 10)[3], 255) << "opaque";
  }
  // Their skies tell them apart: dusk, day, night.
  auto sky = [](const Image& p) { return p.at(p.width / 10, p.height / 20); };
  // Only the blue channel is compared, and it has to fall from day through dusk to night.
  EXPECT_GT(sky(pictures[1])[2], sky(pictures[0])[2]);
  EXPECT_GT(sky(pictures[0])[2], sky(pictures[2])[2]);
  EXPECT_NE(pictures[0].rgba, pictures[1].rgba);
}

TEST_F(Art, TheTwoSkiesDiffer) {
  // The second argument is the height in the sky: 1 is straight overhead and 0 is the horizon.
  Vec3 dayTop = ProceduralSky::colourAt(r.sky("sky0"), 1), duskHorizon = ProceduralSky::colourAt(r.sky("sky1"), 0);
  EXPECT_GT(dayTop.z, dayTop.x + 0.3f);            // blue overhead
  EXPECT_GT(duskHorizon.x, duskHorizon.z + 0.3f);  // orange at the horizon
}

TEST_F(Art, EveryNamedSoundIsMadeAndLoopsJoinSmoothly) {
  const std::vector<std::string> expected = {"engine1", "engine2", "coin", "click", "tick", "explosion", "error",
                                             "purchase", "music", "race_music", "impact", "gasoline", "checkpoint",
                                             "heal", "launch", "force_field", "scrape", "motor", "skid", "kit", "finish"};
  for (const auto& name : expected) {
    Clip c = r.clip(name);
    ASSERT_FALSE(c.samples.empty()) << name;
    EXPECT_EQ(r.clipSeconds(name), c.seconds()) << name << ": the length told without making the clip";
    int peak = 0;
    for (auto s : c.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 20000) << name;  // normalised, not silent
    // These six names loop, and every other name in the list must be a one-shot. A new looping
    // sound has to be added here as well.
    bool loops = name == "engine1" || name == "engine2" || name == "music" || name == "race_music" || name == "motor" ||
                 name == "skid";
    EXPECT_EQ(c.loops, loops) << name;
    // A loop's seam steps no further than the clip already does from one sample to the next
    // (an engine's buzz has steep edges of its own); a one-shot ends in silence.
    int steepest = 0;
    for (std::size_t i = 1; i < c.samples.size(); ++i) steepest = std::max(steepest, std::abs(c.samples[i] - c.samples[i - 1]));
    // When a loop comes round, the last sample is followed by the first, so the seam is the
    // difference between those two. A larger step than any inside the clip would be heard as a
    // click.
    if (loops) EXPECT_LE(std::abs(c.samples.front() - c.samples.back()), steepest) << name;
    else EXPECT_LT(std::abs(c.samples.back()), 300) << name;
  }
}

// The theme plays a minute before it comes round again, and it changes on the way: no stretch of
// sixteen seconds is a copy of another.
TEST_F(Art, TheMusicPlaysAMinuteBeforeItRepeatsAndChangesOnTheWay) {
  for (const char* theme : {"music", "race_music"}) {
    const Clip music = r.clip(theme);
    ASSERT_GE(music.seconds(), 60.0) << theme;
    // Whole-number division may leave up to three samples out at the end. A clip of at least 60 s
    // gives stretches of about 15 s or more.
    const std::size_t quarter = music.samples.size() / 4;
    for (std::size_t a = 0; a < 4; ++a)
      for (std::size_t b = a + 1; b < 4; ++b) {
        // diff sums the squared differences and level the squares of the first stretch. An exact
        // copy gives 0, while two unrelated stretches of equal loudness give about twice the
        // level, so 0.3 asks for a clear change and not for entirely different music. Doubles keep
        // the sums from overflowing.
        double diff = 0, level = 0;
        for (std::size_t i = 0; i < quarter; ++i) {
          const double x = music.samples[a * quarter + i], y = music.samples[b * quarter + i];
          diff += (x - y) * (x - y);
          level += x * x;
        }
        EXPECT_GT(diff, 0.3 * level) << theme << ": quarters " << a << " and " << b << " sound alike";
      }
  }
  EXPECT_NE(r.clip("music").samples, r.clip("race_music").samples) << "the race has a theme of its own";
}

}  // namespace
}  // namespace kart
