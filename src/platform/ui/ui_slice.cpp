/*
 * Cuts one axis in three: 0..100 with corner 20 and border 0.25 gives edges 0, 20, 80, 100 and
 * coordinates 0, 0.25, 0.75, 1.
 */
#include "platform/ui/ui_slice.h"

#include <algorithm>

namespace kart {

SliceSpans sliceSpans(float lo, float hi, float corner, float border) {
  const float length = std::max(hi - lo, 0.0f);
  const float c = std::clamp(corner, 0.0f, length * 0.5f);
  const float b = std::clamp(border, 0.0f, 0.5f);
  return {{lo, lo + c, lo + length - c, lo + length}, {0, b, 1 - b, 1}};
}

}  // namespace kart
