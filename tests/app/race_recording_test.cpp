// The recording's file form: what goes in comes out, and bytes that are not a whole recording
// are told apart without a crash.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/atomic_file.h"
#include "app/race_recording.h"
#include "platform/core/world.h"

namespace kart {
namespace {

// Gives the fields values that differ from one another, so that one dropped, swapped or read in
// the wrong order shows up in the round trip. The damage test cuts and alters the encoding of this
// same recording.
RaceRecording sample() {
  RaceRecording r;
  r.build = "exe-0123456789abcdef";
  r.course = 0xfeedface12345678ull;
  r.startTime.frame = 1234;
  r.startTime.gameMicros = 987654;
  r.startTime.unscaledMicros = 1987654;
  r.startTime.accumulatorMicros = 7000;
  r.startTime.physicsSteps = 49;
  r.startTime.timeScale = 0;
  r.focused = false;
  // One entry for each of the three types. The reading test checks just the member that belongs to
  // the type, and 0.25 has an exact float form, so it can be compared with ==.
  r.store = {{"Kit", Store::Type::Int, -3, 0, ""}, {"R", Store::Type::Float, 0, 0.25f, ""}, {"L_0", Store::Type::String, 0, 0, "Пуск"}};
  // Equal frame times in a row join into one run: these five and the two single ones below make
  // three runs but seven frames.
  for (int i = 0; i < 5; ++i) r.addFrame(1.0 / 60);
  r.addFrame(0.017);
  r.addFrame(0.25);
  using T = RecordedInput::Type;
  // The delta is half the position, so for a pointer away from the origin the two cannot be mixed
  // up unnoticed.
  auto input = [&](std::uint32_t frame, bool update, T type, std::string target, int finger, Vec2 at) {
    RecordedInput in;
    in.frame = frame;
    in.updatePhase = update;
    in.type = type;
    in.target = std::move(target);
    in.pointer = {finger, at, at * 0.5f};
    return in;
  };
  // In frame 2 the update-phase input comes before the other one, while frame 1 has them the other
  // way round. The reading test compares by index, so the list must keep its order and not be
  // sorted by phase.
  r.inputs = {input(0, false, T::Device, "", 0, {}), input(1, false, T::PointerDown, "Canvas/pedal_2", 91, {}),
              input(1, true, T::PointerDown, "Canvas/arrow_bg3", 3, {12.5f, 300}), input(2, true, T::PointerUp, "Canvas/pedal_2", 91, {}),
              input(2, false, T::Drag, "Canvas/arrow_bg3", 3, {1, 2}), input(4, false, T::Click, "Canvas/Kit", 0, {}),
              input(4, false, T::Focus, "", 0, {})};
  // These edits go by position: entry 0 is the Device input and entry 6 the Focus input. An entry
  // put in before them would move the values to an input whose type does not use them.
  r.inputs[0].acceleration = {0.1f, -0.2f, -0.9f};
  r.inputs[0].backPressed = true;
  r.inputs[6].focused = true;
  // A second Device input with different values from the first: the pointer held, the mouse moved
  // and the back key left alone.
  RecordedInput tilt = input(5, true, T::Device, "", 0, {});
  tilt.acceleration = {0.3f, 0, -1};
  tilt.pointerHeld = true;
  tilt.mouseX = -0.5f;
  r.inputs.push_back(tilt);
  r.adReady = {false, true};
  r.adverts = {{true, 40, 41, 2}, {false, 0, 60, 2}};
  // The best has two pass clocks and the race three, so the lengths differ as well as the values.
  r.bestBefore.clock = 5000;
  r.bestBefore.passClocks = {100, 250};
  r.race.clock = 4999;
  r.race.passClocks = {99, 240, 4999};
  for (int i = 0; i < 30; ++i)
    r.race.poses.push_back({Vec3(i * 3.1f, 0.6f, -i * 1.7f), glm::normalize(Quat(1, 0, 0.05f * static_cast<float>(i), 0))});
  r.summary = "{\"scene\":\"race\"}";
  return r;
}

// Everything compared here must come back exactly except the poses, which get a tolerance. The
// sizes are asserted before the loops and indexes that rely on them.
TEST(RaceRecordingFile, WhatIsWrittenIsReadBack) {
  const RaceRecording in = sample();
  const std::string bytes = encodeRecording(in);
  DecodedRecording d = decodeRecording(bytes);
  ASSERT_TRUE(d.recording) << d.error;
  const RaceRecording& out = *d.recording;
  EXPECT_EQ(out.build, in.build);
  EXPECT_EQ(out.course, in.course);
  EXPECT_EQ(out.startTime.frame, in.startTime.frame);
  EXPECT_EQ(out.startTime.gameMicros, in.startTime.gameMicros);
  EXPECT_EQ(out.startTime.unscaledMicros, in.startTime.unscaledMicros);
  EXPECT_EQ(out.startTime.accumulatorMicros, in.startTime.accumulatorMicros);
  EXPECT_EQ(out.startTime.physicsSteps, in.startTime.physicsSteps);
  EXPECT_EQ(out.startTime.timeScale, 0);
  EXPECT_FALSE(out.focused);
  ASSERT_EQ(out.store.size(), 3u);
  EXPECT_EQ(out.store[0].i, -3);
  EXPECT_EQ(out.store[1].f, 0.25f);
  EXPECT_EQ(out.store[2].s, "Пуск");
  ASSERT_EQ(out.frames.size(), 3u);
  EXPECT_EQ(out.frames[0].seconds, 1.0 / 60) << "a fixed clock's frame time, bit for bit";
  EXPECT_EQ(out.frames[0].count, 5u);
  EXPECT_EQ(out.frames[1].seconds, 0.017);
  EXPECT_EQ(out.frameCount(), 7u);
  ASSERT_EQ(out.inputs.size(), in.inputs.size());
  for (std::size_t i = 0; i < in.inputs.size(); ++i) {
    const RecordedInput &a = in.inputs[i], &b = out.inputs[i];
    EXPECT_EQ(b.frame, a.frame) << i;
    EXPECT_EQ(b.updatePhase, a.updatePhase) << i;
    EXPECT_EQ(b.type, a.type) << i;
    EXPECT_EQ(b.target, a.target) << i;
    // Pointer data is compared for the pointer types alone. For Device, Focus and Click inputs
    // this test makes no demand on what the pointer holds after reading.
    if (a.type != RecordedInput::Type::Device && a.type != RecordedInput::Type::Focus && a.type != RecordedInput::Type::Click) {
      EXPECT_EQ(b.pointer.pointerId, a.pointer.pointerId) << i;
      EXPECT_EQ(b.pointer.position, a.pointer.position) << i;
      EXPECT_EQ(b.pointer.delta, a.pointer.delta) << i;
    }
    EXPECT_EQ(b.focused, a.focused) << i;
    if (a.type == RecordedInput::Type::Device) {
      EXPECT_EQ(b.acceleration, a.acceleration) << i;
      EXPECT_EQ(b.pointerHeld, a.pointerHeld) << i;
      EXPECT_EQ(b.mouseX, a.mouseX) << i;
      EXPECT_EQ(b.backPressed, a.backPressed) << i;
    }
  }
  EXPECT_EQ(out.adReady, in.adReady);
  ASSERT_EQ(out.adverts.size(), 2u);
  EXPECT_EQ(out.adverts[0].resumeFrame, 40u);
  EXPECT_EQ(out.adverts[0].resultFrame, 41u);
  EXPECT_FALSE(out.adverts[1].shown);
  EXPECT_EQ(out.bestBefore.clock, 5000);
  EXPECT_EQ(out.bestBefore.passClocks, in.bestBefore.passClocks);
  EXPECT_EQ(out.race.clock, 4999);
  EXPECT_EQ(out.race.passClocks, in.race.passClocks);
  ASSERT_EQ(out.race.poses.size(), in.race.poses.size());
  for (std::size_t i = 0; i < in.race.poses.size(); ++i) {
    // Positions may move by less than 0.01 on the way through the file.
    EXPECT_LT(glm::length(out.race.poses[i].position - in.race.poses[i].position), 0.01f) << i;
    // A quaternion and its negative are the same rotation, hence the absolute value. With unit
    // quaternions, a dot product above 0.9999 means the two are within about 1.6 degrees.
    EXPECT_GT(std::abs(glm::dot(out.race.poses[i].rotation, in.race.poses[i].rotation)), 0.9999f) << i;
  }
  EXPECT_EQ(out.summary, in.summary);
}

TEST(RaceRecordingFile, TheWallClocksWholeMillisecondsComeBackBitForBitInAQuarterByteEach) {
  RaceRecording r;
  std::vector<double> times;
  // The pattern 17, 17, 16 ms averages 16.67 ms, or 60 frames a second. As the value keeps
  // changing, no run is longer than two frames, so joining equal frames alone cannot make the file
  // small.
  for (int i = 0; i < 6000; ++i) times.push_back((i % 3 == 2 ? 16 : 17) / 1000.0);
  times[100] = 0.25;  // a stall
  times[101] = 0;
  for (double t : times) r.addFrame(t);
  const std::string bytes = encodeRecording(r);
  // A quarter byte for each of 6000 frames is 1500 bytes, which leaves 200 for the two odd frames
  // and the rest of the recording.
  EXPECT_LT(bytes.size(), 1700u);
  DecodedRecording d = decodeRecording(bytes);
  ASSERT_TRUE(d.recording) << d.error;
  // Unrolls the runs into one time per frame, so the comparison does not depend on how the frames
  // were grouped.
  std::vector<double> back;
  for (const RaceRecording::FrameRun& f : d.recording->frames)
    for (std::uint32_t k = 0; k < f.count; ++k) back.push_back(f.seconds);
  EXPECT_EQ(back, times);
}

TEST(RaceRecordingFile, BytesThatAreNotAWholeRecordingAreRefused) {
  const std::string good = encodeRecording(sample());
  // Tries every length from the empty string to one byte short of the whole.
  for (std::size_t n = 0; n < good.size(); ++n)
    EXPECT_FALSE(decodeRecording(good.substr(0, n)).recording) << "cut to " << n << " bytes";
  for (std::size_t at = 0; at < good.size(); at += 7) {
    // A fresh copy each time, so exactly one byte is wrong. The XOR mask is not zero, so the byte
    // is sure to change.
    std::string bad = good;
    bad[at] = static_cast<char>(bad[at] ^ 0x41);
    const DecodedRecording d = decodeRecording(bad);
    EXPECT_FALSE(d.recording) << "byte " << at;
    EXPECT_FALSE(d.error.empty());
  }
}

// The first child of a name gets no suffix and the second gets #1. With two Buttons, #2 therefore
// finds nothing.
TEST(RaceRecordingPaths, SiblingsOfTheSameNameAreToldApart) {
  World world;
  SceneObject& canvas = world.createObject("Canvas");
  canvas.createChild("Button");
  SceneObject& second = canvas.createChild("Button");
  SceneObject& deep = second.createChild("Text");
  // Paths that begin with plain Canvas must still lead to the first root.
  world.createObject("Canvas");  // a later root of the same name
  EXPECT_EQ(objectPath(second), "Canvas/Button#1");
  EXPECT_EQ(objectPath(deep), "Canvas/Button#1/Text");
  EXPECT_EQ(findByPath(world, "Canvas/Button#1/Text"), &deep);
  EXPECT_EQ(findByPath(world, "Canvas/Button#2"), nullptr);
  EXPECT_EQ(findByPath(world, "Nothing"), nullptr);
  world.clear();
}

TEST(AtomicFile, ReplacesTheFileWholeAndLeavesNothingBehind) {
  const std::string dir = ::testing::TempDir() + "kart-atomic-" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  const std::string file = dir + "/best";
  // The function returns the problem, if there is one, so an empty result means the write
  // succeeded.
  EXPECT_FALSE(writeFileAtomically(file, "old"));
  EXPECT_FALSE(writeFileAtomically(file, "new and longer"));
  EXPECT_EQ(readWholeFile(file), "new and longer");
  EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
  // The parent directory does not exist, so this write has to fail, and the message must name the
  // path.
  const std::optional<std::string> problem = writeFileAtomically(dir + "/missing/best", "x");
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find("missing"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kart
