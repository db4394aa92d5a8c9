// Sound without a sound card keeps the same states game code sees with one.
#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio.h"
#include "platform/core/world.h"
#include "platform/procedural/asset_registry.h"

namespace kart {
namespace {

// Silent clips of the test's own, as long as a one-shot and a loop might be.
class NullAudioTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (auto [name, seconds] : {std::pair{"blip", 0.35}, {"hum", 1.0}, {"tock", 0.1}})
      AssetRegistry::shared().addClip(name, seconds, [n = std::string(name), seconds] {
        return Clip{.name = n, .samples = std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 22050))};
      });
  }
};

TEST_F(NullAudioTest, OneShotsFinishAfterTheirLengthAndLoopsKeepGoing) {
  World world;
  SceneObject& o = world.createObject("Kart");
  AudioSource& coin = o.addComponent<AudioSource>();
  coin.clip = "blip";
  AudioSource& engine = o.addComponent<AudioSource>();
  engine.clip = "hum";
  engine.loop = true;
  NullAudio audio;
  coin.play();
  engine.play();
  audio.update(world, 0);
  EXPECT_EQ(audio.starts, 2);
  double length = AssetRegistry::shared().clip("blip").seconds();
  double t = 0;
  while (coin.isPlaying() && t < 5) {
    audio.update(world, 0.01);
    t += 0.01;
  }
  EXPECT_NEAR(t, length, 0.03);
  EXPECT_TRUE(engine.isPlaying());
  coin.play();  // again: a new start
  audio.update(world, 0);
  EXPECT_EQ(audio.starts, 3);
  // A loop that stops looping plays its clip out, not a moment less.
  engine.loop = false;
  audio.update(world, 0.01);
  EXPECT_TRUE(engine.isPlaying());
  for (t = 0.01; engine.isPlaying() && t < 5; t += 0.01) audio.update(world, 0.01);
  EXPECT_NEAR(t, AssetRegistry::shared().clip("hum").seconds(), 0.03);
}

// The backend keeps the sources between frames: ones that come later, go, or sit on inactive
// objects must still be followed exactly.
TEST_F(NullAudioTest, FollowsSourcesThatComeGoAndSwitchOff) {
  World world;
  NullAudio audio;
  audio.update(world, 0);
  SceneObject& later = world.createObject("Later");
  AudioSource& coin = later.addComponent<AudioSource>();
  coin.clip = "blip";
  coin.play();
  audio.update(world, 0);
  EXPECT_EQ(audio.starts, 1) << "a source added after the first update";

  later.setActive(false);
  coin.play();
  audio.update(world, 0);
  EXPECT_EQ(audio.starts, 1) << "a source on an inactive object is not heard";
  later.setActive(true);
  audio.update(world, 0);
  EXPECT_EQ(audio.starts, 2) << "and is heard again once active";

  SceneObject& child = later.createChild("Child");
  AudioSource& tick = child.addComponent<AudioSource>();
  tick.clip = "tock";
  world.destroy(later);
  tick.play();
  audio.update(world, 0);
  EXPECT_EQ(audio.starts, 2) << "nothing queued for removal is heard, children included";
  world.runFrame(0.02);  // the removal takes effect; the backend must not touch the freed sources
  audio.update(world, 0.02);
  EXPECT_EQ(audio.starts, 2);
}

}  // namespace
}  // namespace kart
