// Pictures and sounds made at load: shape and content checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/procedural/clip_synth.h"
#include "platform/procedural/procedural_sky.h"
#include "platform/procedural/procedural_sprites.h"
#include "platform/procedural/procedural_textures.h"

namespace kart {
namespace {

// Share of opaque pixels, and the colour at a point.
float coverage(const Image& img) {
  int n = 0;
  for (std::size_t i = 3; i < img.rgba.size(); i += 4) n += img.rgba[i] > 128;
  return static_cast<float>(n) / static_cast<float>(img.width * img.height);
}

TEST(Pictures, KnownNamesAreDrawnAndUnknownOnesAreFlagged) {
  for (std::string name : {"checker", "asphalt", "grass", "kart0", "kart1", "kart2", "wheel0", "wheel1", "wheel2", "sand"}) {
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
  EXPECT_GT(centre(k0)[0], centre(k0)[2]);
  EXPECT_GT(centre(k1)[2], centre(k1)[0]);
}

TEST(Pictures, SpriteNamesResolveByKeyword) {
  struct Case {
    const char* name;
    const char* shape;
  };
  const Case cases[] = {{"", "white"},          {"RoundButton", "circle"}, {"pedal", "pedal"},
                        {"arrow_left", "arrow_left"}, {"ArrowRight", "arrow_right"}, {"arrow", "arrow_up"},
                        {"health_bar", "bar"}, {"health", "heart"},  {"progress_fill", "bar"},   {"icon_coin", "coin"},
                        {"toggle_bg", "checkbox"}, {"mystery", ""}, {"intro2", "intro2"}, {"LoadIntro_1", "intro1"},
                        {"intro_ring", "intro0"}, {"accelerator_pedal", "accelerator"}, {"brake_pedal", "brake"}};
  for (const Case& c : cases) EXPECT_EQ(ProceduralSprites::shapeOf(c.name), c.shape) << c.name;

  Image circle = ProceduralSprites::make("circle");
  EXPECT_EQ(circle.at(circle.width / 2, circle.height / 2)[3], 255);
  EXPECT_EQ(circle.at(0, 0)[3], 0);
  EXPECT_NEAR(coverage(circle), 3.14159f / 4 * 0.96f * 0.96f, 0.02f);
  Image right = ProceduralSprites::make("arrow_right");
  // The head points right: more ink on the right edge's column than on the left's middle.
  EXPECT_GT(right.at(right.width * 9 / 10, right.height / 2)[3], 128);
  EXPECT_LT(right.at(right.width / 2, right.height / 20)[3], 128);
  // The two pedals differ in outline: the accelerator is tall and narrow, the brake wide and low.
  Image gas = ProceduralSprites::make("accelerator_pedal"), brake = ProceduralSprites::make("brake_pedal");
  EXPECT_GT(gas.at(gas.width / 2, gas.height / 20)[3], 128);
  EXPECT_LT(gas.at(gas.width / 20, gas.height / 2)[3], 128);
  EXPECT_GT(brake.at(brake.width / 20 + 2, brake.height * 3 / 4)[3], 128);
  EXPECT_LT(brake.at(brake.width / 2, brake.height / 10)[3], 128);
  bool fallback = false;
  ProceduralSprites::make("mystery", &fallback);
  EXPECT_TRUE(fallback);
}

TEST(Pictures, TheThreeIntroPicturesAre16To9AndDiffer) {
  Image pictures[3] = {ProceduralSprites::make("intro0"), ProceduralSprites::make("intro1"),
                       ProceduralSprites::make("intro2")};
  for (const Image& p : pictures) {
    EXPECT_EQ(p.width * 9, p.height * 16);
    EXPECT_EQ(p.at(p.width / 2, p.height / 10)[3], 255) << "opaque";
  }
  // Their skies tell them apart: dusk, day, night.
  auto sky = [](const Image& p) { return p.at(p.width / 10, p.height / 20); };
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
  for (int y = 0; y < 32; ++y) diff = std::max(diff, std::abs(img.at(0, y)[2] - img.at(63, y)[2]));
  EXPECT_LT(diff, 40);
}

TEST(Clips, EveryNamedSoundIsMadeAndLoopsJoinSmoothly) {
  const std::vector<std::string> expected = {"engine1", "engine2", "coin", "click", "tick", "explosion", "error",
                                             "purchase", "music", "impact", "gasoline", "checkpoint", "heal",
                                             "motor", "skid"};
  for (const auto& name : expected) {
    Clip c = ClipSynth::make(name);
    ASSERT_FALSE(c.samples.empty()) << name;
    EXPECT_EQ(ClipSynth::seconds(name), c.seconds()) << name << ": the length told without making the clip";
    int peak = 0;
    for (auto s : c.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 20000) << name;  // normalised, not silent
    bool loops = name == "engine1" || name == "engine2" || name == "music" || name == "motor" || name == "skid";
    EXPECT_EQ(c.loops, loops) << name;
    // A loop's seam steps no further than the clip already does from one sample to the next
    // (an engine's buzz has steep edges of its own); a one-shot ends in silence.
    int steepest = 0;
    for (std::size_t i = 1; i < c.samples.size(); ++i) steepest = std::max(steepest, std::abs(c.samples[i] - c.samples[i - 1]));
    if (loops) EXPECT_LE(std::abs(c.samples.front() - c.samples.back()), steepest) << name;
    else EXPECT_LT(std::abs(c.samples.back()), 300) << name;
  }
  EXPECT_GT(ClipSynth::make("music").seconds(), 4.0);
  EXPECT_TRUE(ClipSynth::make("nothing").samples.empty());
  EXPECT_EQ(ClipSynth::seconds("nothing"), 0);
}

}  // namespace
}  // namespace kart
