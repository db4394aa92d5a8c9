/*
 * Checks the text form of stored reports: one line each with id, UTC time and text, separated by
 * tabs. Since tabs, newlines and backslashes in the text are escaped, a report cannot add a column
 * or a line.
 */
#include "report_listing.h"

#include <gtest/gtest.h>

namespace kart::service {
namespace {

TEST(ReportListing, FormatsUtcTimes) {
  EXPECT_EQ(ReportListing::isoUtc(0), "1970-01-01T00:00:00Z");
  EXPECT_EQ(ReportListing::isoUtc(1700000000), "2023-11-14T22:13:20Z");
  // A leap day in a century year, which exists because 2000 is divisible by 400.
  EXPECT_EQ(ReportListing::isoUtc(951782400), "2000-02-29T00:00:00Z");
}

TEST(ReportListing, OneLinePerReportWithControlsEscaped) {
  const std::vector<StoredReport> reports{
      {1, 0, "plain caf\xC3\xA9"},
      {2, 60, "two\nlines\tand \\ and \x1B[31mred"},
  };
  EXPECT_EQ(ReportListing::format(reports),
            "1\t1970-01-01T00:00:00Z\tplain caf\xC3\xA9\n"
            "2\t1970-01-01T00:01:00Z\ttwo\\nlines\\tand \\\\ and \\x1B[31mred\n");
  EXPECT_EQ(ReportListing::format({}), "");
}

// What a terminal would act on or reorder is shown escaped; everything else as sent.
TEST(ReportListing, TerminalControlsOfEveryKindAreEscaped) {
  struct Case {
    const char* text;
    const char* shown;
  };
  for (const Case& c : {Case{"csi \xC2\x9B" "31m", "csi \\u009B31m"},
                        Case{"rlo \xE2\x80\xAE" "txt", "rlo \\u202Etxt"},
                        Case{"isolate \xE2\x81\xA6" "x", "isolate \\u2066x"},
                        Case{"bad \xFF\xC2", "bad \\xFF\\xC2"},
                        Case{"overlong \xC0\x80", "overlong \\xC0\\x80"},
                        Case{"del \x7F", "del \\x7F"},
                        Case{"kept \xE2\x82\xAC \xF0\x9F\x8F\x81 \xD1\x8F", "kept \xE2\x82\xAC \xF0\x9F\x8F\x81 \xD1\x8F"}}) {
    EXPECT_EQ(ReportListing::format({{1, 0, c.text}}), std::string("1\t1970-01-01T00:00:00Z\t") + c.shown + "\n")
        << c.shown;
  }
}

}  // namespace
}  // namespace kart::service
