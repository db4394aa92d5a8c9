#include "report_validator.h"

#include <gtest/gtest.h>

namespace kart::service {
namespace {

TEST(ReportValidator, Utf8Table) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"plain ascii", true},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8F\x8E", true},  // 2-, 3- and 4-byte forms
      {"\xF4\x8F\xBF\xBF", true},                          // U+10FFFF, the last code point
      {"\xED\x9F\xBF", true},                              // U+D7FF, just below the surrogates
      {std::string("nul\0inside", 10), true},
      {"\xC3", false},              // truncated
      {"\xE2\x82", false},          // truncated
      {"\x80", false},              // lone continuation byte
      {"\xC0\xAF", false},          // overlong '/'
      {"\xC1\xBF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong 3-byte
      {"\xF0\x80\x80\xAF", false},  // overlong 4-byte
      {"\xED\xA0\x80", false},      // U+D800 surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\xFF", false},
      {"\xE2\x28\xA1", false},  // bad second byte
      {"\xE2\x82\x28", false},  // bad third byte
  };
  for (const auto& c : cases) EXPECT_EQ(ReportValidator::isValidUtf8(c.text), c.valid) << ::testing::PrintToString(c.text);
}

TEST(ReportValidator, LengthAndEmptiness) {
  EXPECT_TRUE(ReportValidator::problem(""));
  EXPECT_FALSE(ReportValidator::problem("x"));
  EXPECT_FALSE(ReportValidator::problem(std::string(ReportValidator::kMaxBytes, 'x')));
  EXPECT_TRUE(ReportValidator::problem(std::string(ReportValidator::kMaxBytes + 1, 'x')));
  // The limit is in bytes: 2000 two-byte characters fit, one more does not.
  std::string accents;
  for (int i = 0; i < 2000; ++i) accents += "\xC3\xA9";
  EXPECT_FALSE(ReportValidator::problem(accents));
  EXPECT_TRUE(ReportValidator::problem(accents + "\xC3\xA9"));
  // Valid UTF-8, but no store may hold it alike: refused before either is asked.
  EXPECT_EQ(ReportValidator::problem(std::string("a\0b", 3)), "report holds a NUL character");
  EXPECT_TRUE(ReportValidator::problem("bad \xC3"));
}

}  // namespace
}  // namespace kart::service
