#include "report_listing.h"

#include <gtest/gtest.h>

namespace kart::service {
namespace {

TEST(ReportListing, FormatsUtcTimes) {
  EXPECT_EQ(ReportListing::isoUtc(0), "1970-01-01T00:00:00Z");
  EXPECT_EQ(ReportListing::isoUtc(1700000000), "2023-11-14T22:13:20Z");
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

}  // namespace
}  // namespace kart::service
