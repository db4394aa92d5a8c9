// A marker's picture keeps off the screen's texts: pushed below the ones above it, faded when
// it cannot get clear.
#include <gtest/gtest.h>

#include "platform/render/screen_clearance.h"

namespace kart {
namespace {

TEST(ScreenClearance, PicturesMoveBelowTextsAboveThemOrFade) {
  const ScreenBox clock{{480, 650}, {800, 710}};  // a clock in the top row of a 1280x720 screen
  const ScreenBox banner{{440, 500}, {840, 590}};  // a text lower down
  struct Case {
    const char* what;
    ScreenBox picture;
    std::vector<ScreenBox> texts;
    float down, alpha;
  } cases[] = {
      {"clear of every text", {{600, 400}, {640, 440}}, {clock, banner}, 0, 1},
      {"under the clock: pushed below it", {{600, 640}, {640, 680}}, {clock}, 680 - (650 - 6), 1},
      {"beside the clock, within the margin", {{802, 660}, {840, 700}}, {clock}, 700 - (650 - 6), 1},
      {"over the top of a text lower down: pushed below it", {{600, 480}, {640, 520}}, {banner}, 520 - (500 - 6), 1},
      {"over a text whose middle is below its own: faded", {{600, 560}, {640, 620}}, {banner}, 0, 0.15f},
      {"pushed off the clock into a text: faded", {{600, 600}, {640, 700}}, {clock, banner}, 0, 0.15f},
      {"a push longer than allowed: faded in place", {{600, 300}, {640, 1050}}, {clock}, 0, 0.15f},
  };
  for (const Case& c : cases) {
    Clearance r = clearOfTexts(c.picture, c.texts, 6, 300);
    EXPECT_FLOAT_EQ(r.down, c.down) << c.what;
    EXPECT_FLOAT_EQ(r.alpha, c.alpha) << c.what;
  }
}

}  // namespace
}  // namespace kart
