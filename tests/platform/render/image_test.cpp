// The mip chain's box filter.
#include <gtest/gtest.h>

#include "platform/render/image.h"

namespace kart {
namespace {

Image filled(int w, int h, std::uint8_t (*value)(int x, int y)) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c) img.at(x, y)[c] = value(x, y);
  return img;
}

TEST(ImageHalfSize, AveragesBlocksKeepsOddEdgesAndStopsAtOnePixel) {
  // A 2x2 checker of 0 and 255 becomes one mid grey, rounded.
  Image checker = filled(2, 2, [](int x, int y) { return static_cast<std::uint8_t>((x + y) % 2 ? 255 : 0); });
  Image one = halfSize(checker);
  ASSERT_EQ(one.width, 1);
  ASSERT_EQ(one.height, 1);
  EXPECT_EQ(one.at(0, 0)[0], 128);
  EXPECT_EQ(one.at(0, 0)[3], 128);

  // Width 5: the odd last column is averaged into the second pixel, not dropped.
  Image stripe = filled(5, 2, [](int x, int) { return static_cast<std::uint8_t>(x == 4 ? 90 : 0); });
  Image half = halfSize(stripe);
  ASSERT_EQ(half.width, 2);
  ASSERT_EQ(half.height, 1);
  EXPECT_EQ(half.at(0, 0)[1], 0);
  EXPECT_EQ(half.at(1, 0)[1], 30);

  // A chain from 256x64 ends at 1x1 after 8 levels, each dimension halving down to 1.
  Image level = filled(256, 64, [](int, int) { return std::uint8_t{200}; });
  int levels = 0;
  while (level.width > 1 || level.height > 1) {
    level = halfSize(level);
    ++levels;
  }
  EXPECT_EQ(levels, 8);
  EXPECT_EQ(level.at(0, 0)[2], 200) << "a flat colour stays flat";
}

}  // namespace
}  // namespace kart
