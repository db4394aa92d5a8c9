/*
 * Checks the command-line parser, the `kart store` command and JSON quoting by calling them
 * directly, without starting the game. The parser returns an error text beside the options, and an
 * empty text means success, so most tests look at it before the values. The store command gets its
 * store and both output streams passed in, which lets the tests use a store in memory and read
 * back what was printed along with the exit code.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/json_line.h"
#include "app/options.h"
#include "app/store_command.h"
#include "platform/store/memory_store.h"

namespace kart {
namespace {

// The exact comparison with 0.001 holds only while the frame time is parsed and kept as a double;
// a float would differ.
TEST(OptionsTest, ParsesTheDocumentedFlags) {
  auto r = parseOptions({"--headless", "--frames", "600", "--scene", "race", "--store", "/tmp/s.db", "--autopilot",
                         "--seconds", "2.5", "--frame-time", "0.001"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.frames, 600);
  EXPECT_EQ(r.options.scene, "race");
  EXPECT_EQ(r.options.storePath, "/tmp/s.db");
  EXPECT_TRUE(r.options.autopilot);
  EXPECT_EQ(r.options.seconds, 2.5);
  EXPECT_EQ(r.options.frameSeconds, 0.001);
  // Parsed apart from the flags above because --screenshot is refused together with --headless.
  r = parseOptions({"--screenshot", "a.png", "--at-frame", "30"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.screenshotPath, "a.png");
  EXPECT_EQ(r.options.screenshotFrame, 30);
  r = parseOptions({"--size", "2520x1080"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.width, 2520);
  EXPECT_EQ(r.options.height, 1080);
}

// Each list must fail by itself: a missing value, text or a negative where a count belongs, values
// out of range, or flags that don't go together. --at-frame 5 is a good number but needs
// --screenshot. The frame time has limits on both sides, as 1e-7 and 1.5 fail while 0.001 passes
// above. A size needs exactly two numbers, neither too small (10) nor too large (99999).
TEST(OptionsTest, RejectsBadArguments) {
  for (auto args : std::vector<std::vector<std::string>>{{"--frames"},
                                                         {"--frames", "ten"},
                                                         {"--frames", "-1"},
                                                         {"--seconds", "nan"},
                                                         {"--scene", "moon"},
                                                         {"--frame-time", "0"},
                                                         {"--frame-time", "1e-7"},
                                                         {"--frame-time", "1.5"},
                                                         {"--at-frame", "5"},
                                                         {"--headless", "--screenshot", "x.png"},
                                                         {"--at-frame", "0"},
                                                         {"--size", "1280"},
                                                         {"--size", "x720"},
                                                         {"--size", "1280x"},
                                                         {"--size", "-1280x720"},
                                                         {"--size", "1280x720x3"},
                                                         {"--size", "10x720"},
                                                         {"--size", "99999x720"},
                                                         {"--bogus"}}) {
    EXPECT_NE(parseOptions(args).error, "") << args[0];
  }
  // A leading "store" switches to the store command. --store and its path are taken out wherever
  // they stand, and the other words keep their order for the command to read.
  auto store = parseOptions({"store", "set", "Money", "int", "5", "--store", "x.db"});
  EXPECT_TRUE(store.options.storeCommand);
  EXPECT_EQ(store.options.storeArgs, (std::vector<std::string>{"set", "Money", "int", "5"}));
  EXPECT_EQ(store.options.storePath, "x.db");
}

// Every flag with a value takes it attached with '=' exactly as it takes the next word.
TEST(OptionsTest, FlagEqualsValueIsFlagThenValue) {
  // Only the first '=' separates flag from value, so the path keeps its own: "/tmp/a=b.db". In
  // "--type=x=y@2" the value is "x=y@2", of which "@2" is then cut off as the time. --autopilot
  // also works bare, so both lists give its mode attached.
  auto split = parseOptions({"--frames=600", "--scene=race", "--store=/tmp/a=b.db", "--type=x=y@2", "--size=640x480",
                             "--autopilot=dry", "--quiet", "--version"});
  auto spaced = parseOptions({"--frames", "600", "--scene", "race", "--store", "/tmp/a=b.db", "--type", "x=y@2", "--size",
                              "640x480", "--autopilot=dry", "-q", "--version"});
  ASSERT_EQ(split.error, "");
  ASSERT_EQ(spaced.error, "");
  for (const auto* r : {&split, &spaced}) {
    EXPECT_EQ(r->options.frames, 600);
    EXPECT_EQ(r->options.scene, "race");
    EXPECT_EQ(r->options.storePath, "/tmp/a=b.db");
    ASSERT_EQ(r->options.typings.size(), 1u);
    EXPECT_EQ(r->options.typings[0].text, "x=y");
    EXPECT_EQ(r->options.width, 640);
    EXPECT_EQ(r->options.autopilotMode, "dry");
    EXPECT_TRUE(r->options.quiet);
    EXPECT_TRUE(r->options.version);
  }
  auto store = parseOptions({"store", "get", "Money", "--store=x.db"});
  EXPECT_EQ(store.options.storePath, "x.db");
  EXPECT_EQ(store.options.storeArgs, (std::vector<std::string>{"get", "Money"}));
  // An attached value is checked like a separate one, an empty one is refused for --scene, and a
  // plain switch refuses even "yes".
  for (auto args : std::vector<std::vector<std::string>>{{"--headless=yes"}, {"--frames=ten"}, {"--scene="}, {"--autopilot=fast"}}) {
    EXPECT_NE(parseOptions(args).error, "") << args[0];
  }
  EXPECT_EQ(parseOptions({"--headless=1"}).error, "--headless takes no value");
}

// The streams are emptied before each call, so a check sees the output of the latest command only.
// The store carries over between calls within one test, and each test starts with a new one.
struct StoreCommandTest : ::testing::Test {
  MemoryStore store;
  std::ostringstream out, err;
  int run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return runStoreCommand(args, store, out, err);
  }
};

// The dump is one line sorted by key, not in the order of setting: BackNumber comes first though
// it was set last. Numbers stay bare, and the quotes and line break in the string are escaped.
// Asking for a missing key gives 1, which scripts can tell from the 2 for wrong usage.
TEST_F(StoreCommandTest, SetGetAndDumpKeepTypes) {
  EXPECT_EQ(run({"set", "Money", "int", "-12"}), 0);
  EXPECT_EQ(run({"set", "R", "float", "0.5"}), 0);
  EXPECT_EQ(run({"set", "BackNumber", "string", "A \"B\"\n"}), 0);
  EXPECT_EQ(run({"get", "Money"}), 0);
  EXPECT_EQ(out.str(), "-12\n");
  EXPECT_EQ(run({"dump"}), 0);
  EXPECT_EQ(out.str(),
            "{\"BackNumber\":{\"type\":\"string\",\"value\":\"A \\\"B\\\"\\n\"},"
            "\"Money\":{\"type\":\"int\",\"value\":-12},\"R\":{\"type\":\"float\",\"value\":0.5}}\n");
  EXPECT_EQ(run({"get", "Nope"}), 1);
  EXPECT_EQ(run({"reset"}), 0);
  EXPECT_TRUE(store.entries().empty());
}

// The bad values include 2147483648, one more than a 32-bit int holds, and "5x", whose leading
// digit must not be accepted alone.
TEST_F(StoreCommandTest, BadArgumentsGetUsageAndExitCodeTwoAndChangeNothing) {
  store.setInt("Money", 5);
  for (auto args : std::vector<std::vector<std::string>>{{},
                                                         {"dump", "extra"},
                                                         {"get"},
                                                         {"set", "Money", "int"},
                                                         {"set", "Money", "int", "5x"},
                                                         {"set", "Money", "int", "2147483648"},
                                                         {"set", "Money", "float", "inf"},
                                                         {"set", "Money", "bool", "1"},
                                                         {"set", "", "int", "1"},
                                                         {"launch"}}) {
    // The first case has no words at all, so args[0] may be read only after the empty check.
    EXPECT_EQ(run(args), 2) << (args.empty() ? "" : args[0]);
    EXPECT_FALSE(err.str().empty());
  }
  // The old value and the entry count together show that no refused set overwrote Money or added a
  // key.
  EXPECT_EQ(store.getInt("Money"), 5);
  EXPECT_EQ(store.entries().size(), 1u);
}

}  // namespace
}  // namespace kart

namespace kart {
namespace {

// A drag reads "fromX,fromY-toX,toY" with an optional "@seconds", which is 0 when left out.
TEST(OptionsTest, DragsAndTypingsForScriptedRuns) {
  auto r = parseOptions({"--drag", "10,20-30.5,40@1.5", "--drag", "0,0-5,5", "--type", "hi@2", "--type", "mail@home"});
  ASSERT_EQ(r.error, "");
  // The count is asserted, not just expected, because the lines below index into the list.
  ASSERT_EQ(r.options.drags.size(), 2u);
  const Options::Drag& d = r.options.drags[0];
  EXPECT_EQ(d.fromX, 10);
  EXPECT_EQ(d.fromY, 20);
  EXPECT_EQ(d.toX, 30.5f);
  EXPECT_EQ(d.toY, 40);
  EXPECT_EQ(d.at, 1.5);
  EXPECT_EQ(r.options.drags[1].at, 0);
  ASSERT_EQ(r.options.typings.size(), 2u);
  EXPECT_EQ(r.options.typings[0].text, "hi");
  EXPECT_EQ(r.options.typings[0].at, 2);
  EXPECT_EQ(r.options.typings[1].text, "mail@home") << "an '@' without a time is part of the text";
  // A drag is stricter than a typing: "@soon" is an error here, whereas a typing would keep it as
  // text. Negative coordinates and times fail as well.
  for (const char* bad : {"10,20", "10,20-30", "a,b-c,d", "-1,2-3,4", "1,2-3,4@-1", "1,2-3,4@soon"})
    EXPECT_NE(parseOptions({"--drag", bad}).error, "") << bad;
}

// Texts arrive as raw bytes (typed, stored by `kart store set`); what a strict JSON parser reads.
TEST(JsonLineTest, QuotedTextIsValidUtf8WithEveryControlCharacterEscaped) {
  // Each byte that can't be part of valid UTF-8 becomes its own U+FFFD (EF BF BD), so the two
  // bytes of the cut character give two marks and the surrogate's three give three. The case with
  // a zero byte passes its length, 6, since the text would otherwise end after "a". DEL (7f) is
  // escaped too, though JSON would allow it bare.
  struct Case {
    std::string text, quoted;
  } cases[] = {
      {"Grüße 日本 🚗", "\"Grüße 日本 🚗\""},
      {"bad \xff\xfe", "\"bad \xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"cut \xe6\x97", "\"cut \xEF\xBF\xBD\xEF\xBF\xBD\""},                   // a character cut short
      {"\xc0\xaf \xe0\x80\xaf", "\"\xEF\xBF\xBD\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // overlong '/'
      {"\xed\xa0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},           // a UTF-16 surrogate
      {"\xf4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // past U+10FFFF
      {std::string("a\0b\x01\x1f\x7f", 6), "\"a\\u0000b\\u0001\\u001f\\u007f\""},
      {"\"q\" \\ \n\t\r", "\"\\\"q\\\" \\\\ \\n\\t\\r\""},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonLine::quote(c.text), c.quoted) << c.text;
}

}  // namespace
}  // namespace kart
