#pragma once
// The one loop that paints a generated picture: `texel(x, y)` gives the colour of each texel,
// x from the left and y from the top, as a Color. A template, so that a painter costs no call
// through a pointer per texel.
#include "platform/core/math.h"
#include "platform/render/image.h"

namespace kart {

template <class Texel>
Image paintImage(int width, int height, Texel texel) {
  Image img(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Color c = texel(x, y);
      img.set(x, y, c.r, c.g, c.b, c.a);
    }
  return img;
}

// Squares of `cell` texels in two colours; the picture drawn for a name nobody registered.
Image checkerImage(int size, int cell, Color a, Color b);

}  // namespace kart
