#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "platform/store/entry_text.h"

namespace kart {
namespace {

Store::Entry entry(Store::Type type, std::int32_t i, float f, std::string s) { return {"k", type, i, f, std::move(s)}; }

// What the browser keeps must come back exactly: every byte of a string, every bit of a float.
TEST(EntryText, ValuesRoundTripExactly) {
  const Store::Entry cases[] = {
      entry(Store::Type::Int, 0, 0, ""),
      entry(Store::Type::Int, INT32_MIN, 0, ""),
      entry(Store::Type::Int, INT32_MAX, 0, ""),
      entry(Store::Type::Float, 0, -0.0f, ""),
      entry(Store::Type::Float, 0, 0.1f, ""),
      entry(Store::Type::Float, 0, std::numeric_limits<float>::denorm_min(), ""),
      entry(Store::Type::Float, 0, -std::numeric_limits<float>::infinity(), ""),
      entry(Store::Type::String, 0, 0, ""),
      entry(Store::Type::String, 0, 0, std::string("a%b\0c\n\xff", 8)),
      entry(Store::Type::String, 0, 0, "\xe4\xb8\xad\xd0\x96 plate 1,0.5"),
  };
  for (const Store::Entry& e : cases) {
    std::string text = encodeEntryValue(e);
    for (char c : text) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << text;
    Store::Entry back{"k", Store::Type::Int};
    ASSERT_TRUE(decodeEntryValue(text, back)) << text;
    EXPECT_EQ(back.type, e.type) << text;
    EXPECT_EQ(back.i, e.i) << text;
    EXPECT_EQ(std::signbit(back.f), std::signbit(e.f)) << text;
    EXPECT_EQ(back.f, e.f) << text;
    EXPECT_EQ(back.s, e.s) << text;
  }
}

// Text left in the browser's storage by something else is not read as one of our entries.
TEST(EntryText, RefusesTextOfAnotherForm) {
  for (const char* text : {"", "x1", "i", "i12a", "i99999999999", "i 1", "f1234567", "f123456789", "fzzzzzzzz",
                           "s%", "s%4", "s%G0"}) {
    Store::Entry into{"k", Store::Type::Int, 7};
    EXPECT_FALSE(decodeEntryValue(text, into)) << text;
    EXPECT_EQ(into.i, 7) << text;
  }
  EXPECT_EQ(escapeEntryText("a b%"), "a b%25");
  EXPECT_EQ(unescapeEntryText("%41%e4"), std::string("A\xe4"));
}

}  // namespace
}  // namespace kart
