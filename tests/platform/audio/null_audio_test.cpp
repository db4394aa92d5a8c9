// Sound without a sound card keeps the same states game code sees with one.
#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio.h"
#include "platform/core/world.h"
#include "platform/procedural/clip_synth.h"

namespace kart {
namespace {

TEST(NullAudio, OneShotsFinishAfterTheirLengthAndLoopsKeepGoing) {
  World world;
  SceneObject& o = world.createObject("Kart");
  AudioSource& coin = o.addComponent<AudioSource>();
  coin.clip = "coin";
  AudioSource& engine = o.addComponent<AudioSource>();
  engine.clip = "engine1";
  engine.loop = true;
  NullAudio audio;
  coin.play();
  engine.play();
  audio.update(world, 0);
  EXPECT_EQ(audio.starts, 2);
  double length = ClipSynth::make("coin").seconds();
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
  EXPECT_NEAR(t, ClipSynth::make("engine1").seconds(), 0.03);
}

}  // namespace
}  // namespace kart
