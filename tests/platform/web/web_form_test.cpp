/*
 * Checks form encoding and decoding, first as a round trip and then each direction alone against
 * fixed text. The round trip alone would pass if both sides shared the same mistake, so the other
 * two tests pin the exact bytes.
 */
#include "web_client.h"

#include <gtest/gtest.h>

namespace kart {
namespace {

TEST(WebForm, RoundTripsAwkwardValues) {
  // A raw "%41" would decode to "A" and a raw "+" to a space, so these values survive only if both
  // signs are escaped.
  const FormFields cases[] = {
      {{"report", "two words"}},
      {{"report", "a&b=c"}, {"time", "true"}},
      {{"title", "caf\xC3\xA9 \xF0\x9F\x8F\x8E"}},
      {{"report", "100% sure"}, {"x", "%41"}},
      {{"report", "1+1=2"}, {"plus", "+"}},
      {{"empty", ""}, {"k e y", "v"}},
      {{"newline", "line\r\nnext"}},
  };
  for (const auto& fields : cases) {
    const std::string body = encodeForm(fields);
    EXPECT_EQ(body.find(' '), std::string::npos) << body;
    EXPECT_EQ(decodeForm(body), fields) << body;
  }
}

TEST(WebForm, EncodesTheWayServersExpect) {
  EXPECT_EQ(encodeForm({{"report", "a b&c=d+e%"}}), "report=a+b%26c%3Dd%2Be%25");
  EXPECT_EQ(encodeForm({{"t", "\xC3\xA9"}, {"u", "-._*"}}), "t=%C3%A9&u=-._*");
  EXPECT_EQ(encodeForm({}), "");
}

TEST(WebForm, DecodesLenientlyAndNeverThrows) {
  using Fields = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* body;
    Fields fields;
  };
  // Incomplete or non-hex escapes stay as typed, and empty pieces between "&" are dropped.
  const Case cases[] = {
      {"", {}},
      {"title=Kart%3A+Tracks&seconds=15", {{"title", "Kart: Tracks"}, {"seconds", "15"}}},
      {"a=%", {{"a", "%"}}},
      {"a=%4", {{"a", "%4"}}},
      {"a=%zz1", {{"a", "%zz1"}}},
      {"flag", {{"flag", ""}}},
      {"&&a=1&", {{"a", "1"}}},
      {"=v", {{"", "v"}}},
      {"a=b=c", {{"a", "b=c"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeForm(c.body), c.fields) << c.body;
}

}  // namespace
}  // namespace kart
