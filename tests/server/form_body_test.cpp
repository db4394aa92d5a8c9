/*
 * Checks the form body codec in both directions: parsing bodies into ordered name and value
 * fields, rejecting malformed ones, and encoding fields so that parsing gives them back unchanged.
 */
#include "form_body.h"

#include <gtest/gtest.h>

namespace kart::service {
namespace {

using Fields = std::vector<FormBody::Field>;

struct ParseCase {
  const char* body;
  Fields fields;
};

TEST(FormBody, DecodesWellFormedBodies) {
  // Empty pieces between ampersands are skipped, a name without an equals sign gets an empty
  // value, and only the first equals sign splits, so a=x=y gives x=y. The NUL case passes length 2
  // because a plain literal would end at the zero byte.
  const ParseCase cases[] = {
      {"", {}},
      {"time=true", {{"time", "true"}}},
      {"report=a+b%20c", {{"report", "a b c"}}},
      {"report=%41%2b%3D%26", {{"report", "A+=&"}}},
      {"report=caf%C3%A9", {{"report", "caf\xC3\xA9"}}},
      {"a=1&b=&c", {{"a", "1"}, {"b", ""}, {"c", ""}}},
      {"a=1&&b=2&", {{"a", "1"}, {"b", "2"}}},
      {"a=x=y", {{"a", "x=y"}}},
      {"a=1&a=2", {{"a", "1"}, {"a", "2"}}},
      {"r=%00z", {{"r", std::string("\0z", 2)}}},
  };
  for (const auto& c : cases) {
    auto parsed = FormBody::parse(c.body);
    ASSERT_TRUE(parsed.ok()) << c.body << ": " << parsed.error();
    EXPECT_EQ(parsed.value().fields(), c.fields) << c.body;
  }
}

// A percent sign needs two hex digits, in names too, and one nameless field fails the whole body.
TEST(FormBody, RejectsMalformedBodies) {
  for (const char* body : {"a=%", "a=%4", "a=%G1", "a=%4g", "%zz=1", "=value", "a=1&=2"}) {
    EXPECT_FALSE(FormBody::parse(body).ok()) << body;
  }
}

TEST(FormBody, EncodeRoundTripsAnyBytes) {
  std::string allBytes;
  for (int b = 0; b < 256; ++b) allBytes.push_back(static_cast<char>(b));
  const Fields fields{{"title", "Kart: Tracks & Trophies \xE2\x80\x94 50% + more"}, {"seconds", "15"}, {"raw", allBytes}};
  const std::string body = FormBody::encode(fields);
  EXPECT_EQ(body.find(' '), std::string::npos);
  // The first separator must be at index 5, right after "title"; a raw ampersand later in the
  // value would only show up in the round trip below.
  EXPECT_EQ(body.find_first_of("&="), std::string("title").size());  // only separators survive unescaped
  auto parsed = FormBody::parse(body);
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(parsed.value().fields(), fields);
}

TEST(FormBody, CountsAndFindsRepeatedNames) {
  auto parsed = FormBody::parse("a=1&b=2&a=3");
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(parsed.value().count("a"), 2u);
  EXPECT_EQ(parsed.value().count("c"), 0u);
  ASSERT_NE(parsed.value().find("a"), nullptr);
  // With duplicates, the earliest value wins.
  EXPECT_EQ(*parsed.value().find("a"), "1");
  EXPECT_EQ(parsed.value().find("c"), nullptr);
}

}  // namespace
}  // namespace kart::service
