// What the OpenAL backend sets up before its first call so that a machine without a sound card
// prints nothing: the check for an ALSA playback device and the environment it leads to.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/audio/openal_audio.h"

namespace kart {
namespace {

namespace fs = std::filesystem;

struct QuietAudio : ::testing::Test {
  fs::path dir = fs::path(::testing::TempDir()) / ("kart_snd_" + std::to_string(getpid()));
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    unsetenv("ALSOFT_DRIVERS");
    unsetenv("ALSOFT_LOGLEVEL");
  }
  void TearDown() override { fs::remove_all(dir); }
  void touch(const std::string& name) { std::ofstream(dir / name) << ""; }
  static std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "<unset>";
  }
};

TEST_F(QuietAudio, OnlyAPlaybackDeviceCounts) {
  struct Case {
    const char* file;  // nullptr: an empty directory
    bool playback;
  } cases[] = {{nullptr, false}, {"controlC0", false}, {"pcmC0D0c", false}, {"timer", false}, {"pcmC0D0p", true}};
  for (const Case& c : cases) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (c.file) touch(c.file);
    EXPECT_EQ(OpenAlAudio::hasPlaybackDevice(dir.c_str()), c.playback) << (c.file ? c.file : "empty");
  }
  EXPECT_FALSE(OpenAlAudio::hasPlaybackDevice((dir / "missing").c_str()));
}

TEST_F(QuietAudio, WithoutACardAlsaIsLeftOutAndTheUsersChoiceWins) {
  OpenAlAudio::quietEnvironment(dir.c_str());
  EXPECT_EQ(env("ALSOFT_LOGLEVEL"), "0");
  EXPECT_EQ(env("ALSOFT_DRIVERS"), "-alsa");

  unsetenv("ALSOFT_DRIVERS");
  touch("pcmC1D0p");
  OpenAlAudio::quietEnvironment(dir.c_str());
  EXPECT_EQ(env("ALSOFT_DRIVERS"), "<unset>") << "a card is there: every backend may be tried";

  fs::remove(dir / "pcmC1D0p");
  setenv("ALSOFT_DRIVERS", "null", 1);
  setenv("ALSOFT_LOGLEVEL", "3", 1);
  OpenAlAudio::quietEnvironment(dir.c_str());
  EXPECT_EQ(env("ALSOFT_DRIVERS"), "null");
  EXPECT_EQ(env("ALSOFT_LOGLEVEL"), "3");
}

}  // namespace
}  // namespace kart
