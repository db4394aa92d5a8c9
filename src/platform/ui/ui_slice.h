#pragma once
// The maths of a picture drawn in nine slices (UiImage::slice): along each axis the rectangle is
// cut into a start corner, a stretched middle and an end corner, and the picture with it.
#include <array>

namespace kart {

struct SliceSpans {
  std::array<float, 4> at;  // the spans' edges across the rectangle, from lo to hi
  std::array<float, 4> uv;  // the picture's coordinates (0..1) at those edges
};

// One axis of a sliced picture over lo..hi. `corner` is the drawn length of each corner (in the
// same units as lo and hi), `border` the corner's share of the picture (clamped to 0..0.5). A
// rectangle shorter than its two corners draws both squeezed alike to half of it each, the whole
// corner picture in each, so the ends meet with no middle rather than overlap or lose a rim. A
// middle of no length is a span with at[1] == at[2].
SliceSpans sliceSpans(float lo, float hi, float corner, float border);

}  // namespace kart
