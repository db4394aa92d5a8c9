// The race's theme on the music player that outlives the scenes: switched in for the race, ducked
// while the race stands still, and the menu's theme and the set volume given back afterwards.
#include <gtest/gtest.h>

#include <memory>

#include "level/race_music.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"

namespace kart {
namespace {

TEST(RaceMusic, PlaysTheRaceThemeDucksWhileTheRaceStandsStillAndGivesTheMenuItsThemeBack) {
  World world;
  auto player = std::make_unique<SceneObject>("Music(Clone)");
  AudioSource& music = player->addComponent<AudioSource>();
  music.clip = "music";
  music.volume = 0.8f;
  world.add(std::move(player));
  auto race = std::make_unique<SceneObject>("RaceMusic");
  race->addComponent<RaceMusic>();
  SceneObject& racing = world.add(std::move(race));
  const int plays = music.plays();

  world.runFrame(0.02);
  EXPECT_EQ(music.clip, "race_music");
  EXPECT_GT(music.plays(), plays) << "started from its top";
  EXPECT_NEAR(music.volume, 0.8f, 1e-4f);

  world.setTimeScale(0);  // the pause panel or the results
  for (int i = 0; i < 100; ++i) world.runFrame(0.02);
  EXPECT_NEAR(music.volume, 0.8f * RaceMusic::kDucked, 1e-3f);
  world.setTimeScale(1);
  for (int i = 0; i < 100; ++i) world.runFrame(0.02);
  EXPECT_NEAR(music.volume, 0.8f, 1e-3f);

  world.destroy(racing);
  world.runFrame(0.02);
  EXPECT_EQ(music.clip, "music");
  EXPECT_FLOAT_EQ(music.volume, 0.8f);
}

}  // namespace
}  // namespace kart
