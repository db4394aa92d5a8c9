// Nine-slice maths: where a sliced picture's spans fall and which part of the picture each shows.
#include <gtest/gtest.h>

#include "platform/ui/ui_slice.h"

namespace kart {
namespace {

// Feeds sliceSpans one axis at a time and compares the four edges and the picture coordinate at
// each, covering normal lengths and the degenerate ones.
TEST(SliceSpans, CornersKeepTheirLengthTheMiddleStretchesAndShortRectanglesSqueezeBothEnds) {
  struct Case {
    const char* what;
    float lo, hi, corner, border;
    SliceSpans expected;
  } cases[] = {
      {"a wide plate", 100, 1080, 28, 0.5f, {{100, 128, 1052, 1080}, {0, 0.5f, 0.5f, 1}}},
      {"a quarter of the picture in each corner", -50, 50, 10, 0.25f, {{-50, -40, 40, 50}, {0, 0.25f, 0.75f, 1}}},
      {"exactly two corners long: no middle", 0, 56, 28, 0.5f, {{0, 28, 28, 56}, {0, 0.5f, 0.5f, 1}}},
      {"shorter than two corners: both halve it", 10, 30, 28, 0.5f, {{10, 20, 20, 30}, {0, 0.5f, 0.5f, 1}}},
      {"no corner: no corners drawn, the middle shows the picture's middle", 0, 200, 0, 0.3f, {{0, 0, 200, 200}, {0, 0.3f, 0.7f, 1}}},
      {"a border past half the picture is half of it", 0, 100, 20, 0.8f, {{0, 20, 80, 100}, {0, 0.5f, 0.5f, 1}}},
      {"a negative border takes none of it", 0, 100, 20, -1, {{0, 20, 80, 100}, {0, 0, 1, 1}}},
      {"a negative corner is none", 0, 100, -5, 0.5f, {{0, 0, 100, 100}, {0, 0.5f, 0.5f, 1}}},
      {"an inverted rectangle draws nothing", 40, 10, 8, 0.5f, {{40, 40, 40, 40}, {0, 0.5f, 0.5f, 1}}},
  };
  for (const Case& c : cases) {
    // From 100 to 1080 with corners of 28, the inner edges are 100 + 28 = 128 and 1080 - 28 =
    // 1052. From 10 to 30 two such corners do not fit, so each is cut to 10 and they meet at 20.
    const SliceSpans s = sliceSpans(c.lo, c.hi, c.corner, c.border);
    // Four edges bound three spans. The same index in at and uv belongs to one edge, so both are
    // checked together.
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(s.at[i], c.expected.at[i]) << c.what << ", edge " << i;
      EXPECT_FLOAT_EQ(s.uv[i], c.expected.uv[i]) << c.what << ", picture at edge " << i;
    }
  }
}

}  // namespace
}  // namespace kart
