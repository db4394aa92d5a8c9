// Recordings, replays and the best race as a player and a maintainer meet them: the real
// executable, headless autopilot races, files on disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/atomic_file.h"
#include "app/race_recording.h"

namespace kart {
namespace {

namespace fs = std::filesystem;

// The exit code is -1 when the process was ended by a signal, which includes running out of time.
struct KartRun {
  int exitCode = -1;
  std::string out, err;
};

// Each test gets its own directory for the store, the best race and the captured output. The best
// race is a separate file beside the store, so removing store() clears the saved data but keeps
// the best.
struct ReplayProcess : ::testing::Test {
  fs::path dir;
  ReplayProcess() {
    // mkdtemp writes the final name into this array, so it cannot be a string literal.
    char tmpl[] = "/tmp/kart-replay-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  ~ReplayProcess() override {
    // The overload with an error code reports a failure without throwing, as a destructor must not
    // let an exception out.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string path(const char* name) const { return (dir / name).string(); }
  std::string store() const { return path("store.db"); }
  std::string best() const { return store() + ".best-race"; }

  // Runs kart with ARGS (and ENV added), to its end within 60 s.
  KartRun kart(std::vector<std::string> args, std::vector<std::string> env = {}) {
    // Each run truncates and reuses these two files, so the text is read into the result before
    // the next run starts.
    const fs::path out = dir / "out.txt", err = dir / "err.txt";
    pid_t pid = fork();
    if (pid == 0) {
      dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666), 1);
      dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666), 2);
      // putenv keeps the pointer and makes no copy. The strings live in env, which lasts until
      // execv.
      for (std::string& e : env) putenv(e.data());
      // A pending alarm survives execv, so a run that hangs is ended by SIGALRM.
      alarm(60);
      std::vector<char*> argv{const_cast<char*>(KART_PATH)};
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(KART_PATH, argv.data());
      // Reached only when execv fails. _exit keeps the child from running the test program's own
      // exit handlers.
      _exit(91);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    KartRun r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readWholeFile(out.string()).value_or("");
    r.err = readWholeFile(err.string()).value_or("");
    return r;
  }
  // The extra arguments go last, so a case can add --autopilot=dry after the plain --autopilot.
  KartRun race(std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--headless", "--autopilot", "--scene", "race", "--store", store()};
    args.insert(args.end(), extra.begin(), extra.end());
    return kart(args);
  }
  // A missing file reads as empty bytes. A failed decode marks the test as failed but returns an
  // empty recording, so the caller carries on.
  static RaceRecording decode(const std::string& file) {
    DecodedRecording d = decodeRecording(readWholeFile(file).value_or(""));
    EXPECT_TRUE(d.recording) << d.error;
    return d.recording.value_or(RaceRecording{});
  }
  // A failed ASSERT leaves this helper alone; the calling test goes on.
  static void write(const std::string& file, const std::string& bytes) { ASSERT_FALSE(writeFileAtomically(file, bytes)); }
};

// A field of the summary line as its JSON text.
std::string field(const std::string& line, const std::string& key) {
  // The value ends at the next comma or brace, and a string keeps its quotes: result gives
  // "finished" with them. A string holding a comma would be cut there.
  const std::string k = "\"" + key + "\":";
  const auto at = line.find(k);
  if (at == std::string::npos) return "(absent)";
  return line.substr(at + k.size(), line.find_first_of(",}", at + k.size()) - at - k.size());
}

// The line without the two fields that the best race adds.
std::string withoutBest(std::string line) {
  for (const char* key : {",\"ghost_split\":", ",\"best\":"}) {
    const auto at = line.find(key);
    // Erases from the comma before the key up to the next comma or brace, so {"a":1,"best":72.5}
    // becomes {"a":1}. The search starts at at + 1 to step over that first comma.
    if (at != std::string::npos) line.erase(at, line.find_first_of(",}", at + 1) - at);
  }
  return line;
}

// Both races share one store, so the second starts from what the first one saved.
TEST_F(ReplayProcess, RecordedRacesReplayToTheSummaryTheyPrintedByteForByte) {
  // A finished race, and a lost one revived by a watched video and lost again.
  const std::vector<std::vector<std::string>> races = {{}, {"--autopilot=dry", "--ads", "finished"}};
  for (const auto& extra : races) {
    std::vector<std::string> args = extra;
    args.insert(args.end(), {"--record", path("race.rec")});
    const KartRun original = race(args);
    ASSERT_EQ(original.exitCode, 0) << original.err;
    ASSERT_NE(original.out.find("\"scene\":\"race\""), std::string::npos);
    const KartRun replay = kart({"--headless", "--replay", path("race.rec")});
    EXPECT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(replay.out, original.out);
  }
  // The replays ran on a copy of the saved data: the player's is as the two races left it.
  EXPECT_EQ(field(race().out, "diamond"), "2");
}

TEST_F(ReplayProcess, RecordingsThatCannotReplayExactlyAreRefusedWithAReason) {
  ASSERT_EQ(race({"--record", path("race.rec")}).exitCode, 0);
  const std::string good = readWholeFile(path("race.rec")).value();
  RaceRecording otherCourse = decode(path("race.rec"));
  // The changed recording is encoded again below, so its bytes are sound and only the course is
  // wrong. That gives exit code 4, while bytes that cannot be read give 5.
  otherCourse.course ^= 1;
  RaceRecording otherBuild = decode(path("race.rec"));
  otherBuild.build = "exe-0000000000000000";
  std::string flipped = good;
  // Here the bytes are changed without encoding again, so this is damage and not another
  // recording.
  flipped[flipped.size() / 2] ^= 0x20;
  struct Case {
    std::string bytes;
    int exitCode;
    std::string says;
  };
  const std::vector<Case> cases = {
      {encodeRecording(otherCourse), 4, "recorded on another course: it cannot be replayed exactly"},
      {encodeRecording(otherBuild), 4, "recorded by another build"},
      {good.substr(0, good.size() / 2), 5, "damaged or cut short"},
      {flipped, 5, "damaged or cut short"},
      {"{\"scene\":\"race\"}\n", 5, "not a race recording"},
  };
  for (const Case& c : cases) {
    write(path("bad.rec"), c.bytes);
    const KartRun r = kart({"--headless", "--replay", path("bad.rec")});
    EXPECT_EQ(r.exitCode, c.exitCode) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << "no summary of a race that was not replayed";
  }
  EXPECT_EQ(kart({"--headless", "--replay", path("missing.rec")}).exitCode, 5);
}

TEST_F(ReplayProcess, AnUnusableBestRaceFileIsSetAsideAndTheRaceRuns) {
  ASSERT_EQ(race({"--record", path("race.rec")}).exitCode, 0);
  const std::string good = readWholeFile(path("race.rec")).value();
  RaceRecording otherCourse = decode(path("race.rec"));
  otherCourse.course ^= 1;
  RaceRecording unfinished = decode(path("race.rec"));
  // Without a clock this is a readable recording of a race that never finished, which cannot serve
  // as a best.
  unfinished.race.clock.reset();
  const std::vector<std::string> files = {"garbage", good.substr(0, good.size() - 3), encodeRecording(otherCourse),
                                          encodeRecording(unfinished)};
  for (const std::string& bytes : files) {
    // Starting without saved data each time makes every race the same as the recorded one, which
    // the clock comparison at the end relies on.
    fs::remove(store());
    write(best(), bytes);
    const KartRun r = race();
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(field(r.out, "result"), "\"finished\"");
    EXPECT_EQ(field(r.out, "ghost_split"), "null") << "no ghost from a file that cannot serve";
    EXPECT_EQ(field(r.out, "best"), field(r.out, "race_clock"));
    EXPECT_NE(r.err.find("moved aside to " + best() + ".damaged"), std::string::npos) << r.err;
    // Each round replaces the file set aside by the round before.
    EXPECT_EQ(readWholeFile(best() + ".damaged"), bytes);
    // The race just run is the new best.
    EXPECT_EQ(decode(best()).race.clock, decode(path("race.rec")).race.clock);
  }
}

TEST_F(ReplayProcess, AKillBetweenWritingAndRenamingKeepsTheOldBest) {
  ASSERT_EQ(race().exitCode, 0);
  // A best two seconds slower at every checkpoint, which the same driver beats.
  RaceRecording slower = decode(best());
  *slower.race.clock += 100;
  for (std::int32_t& c : slower.race.passClocks) c += 100;
  const std::string old = encodeRecording(slower);
  write(best(), old);

  const fs::path err = dir / "err.txt";
  // Forks by itself because kart() waits for the process to end, and this one has to be killed
  // midway.
  pid_t pid = fork();
  if (pid == 0) {
    dup2(::open("/dev/null", O_WRONLY), 1);
    dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666), 2);
    setenv("KART_TEST_PAUSE_BEFORE_RENAME", "30", 1);
    alarm(60);
    execl(KART_PATH, KART_PATH, "--headless", "--autopilot", "--scene", "race", "--store", store().c_str(), nullptr);
    _exit(91);
  }
  bool paused = false;
  // Polls the child's error output every 10 ms, for at least 20 s in all, and stops as soon as the
  // message appears.
  for (int i = 0; i < 2000 && !paused; ++i) {
    paused = readWholeFile(err.string()).value_or("").find("paused before rename") != std::string::npos;
    if (!paused) usleep(10000);
  }
  // SIGKILL cannot be caught, so the game gets no chance to tidy up. The kill and the wait come
  // before the ASSERT, so a failure leaves no process behind.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  ASSERT_TRUE(paused) << "the race reached the rename of its new best";
  EXPECT_TRUE(fs::exists(best() + ".tmp")) << "the new best was written, not yet renamed";
  EXPECT_EQ(readWholeFile(best()), old);

  // The next race drives against the old best, two seconds ahead at each checkpoint.
  const KartRun next = race();
  EXPECT_EQ(field(next.out, "ghost_split"), "-2");
  EXPECT_EQ(field(next.out, "best"), field(next.out, "race_clock"));
  // Taking the 100 counts off again gives the first race's clock: the same driver has repeated its
  // time.
  EXPECT_EQ(decode(best()).race.clock, *slower.race.clock - 100);
}

TEST_F(ReplayProcess, TheGhostChangesNothingInTheRace) {
  // Each race from the same saved data; the second and third with the first as their best.
  const KartRun first = race();
  ASSERT_EQ(first.exitCode, 0);
  const std::string firstBest = readWholeFile(best()).value_or("");
  // Only the store goes. The best race file stays, so the next race has the first one as its
  // ghost.
  fs::remove(store());
  const KartRun shown = race();
  fs::remove(store());
  ASSERT_EQ(kart({"store", "set", "HideGhost", "int", "1", "--store", store()}).exitCode, 0);
  // Puts back the first race's bytes, so the hidden ghost is the same one whatever the second race
  // did to the file.
  write(best(), firstBest);
  const KartRun hidden = race();
  EXPECT_EQ(field(shown.out, "ghost_split"), "0") << "the same driver ties its own best";
  EXPECT_EQ(field(shown.out, "best"), field(first.out, "race_clock"));
  // The first race had no best to drive against, so the two fields that depend on it are left out.
  // The hidden race below had one, so its whole line must match.
  EXPECT_EQ(withoutBest(shown.out), withoutBest(first.out));
  EXPECT_EQ(hidden.out, shown.out);
  EXPECT_EQ(readWholeFile(best()), firstBest) << "a tie is not a new best";
}

}  // namespace
}  // namespace kart
