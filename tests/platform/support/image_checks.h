#pragma once
// Checks on generated pictures shared by the engine's and the game's tests.
#include "platform/render/image.h"

namespace kart::test {

// The share of the picture's texels that are more opaque than not.
inline float opaqueShare(const Image& img) {
  int n = 0;
  for (std::size_t i = 3; i < img.rgba.size(); i += 4) n += img.rgba[i] > 128;
  return static_cast<float>(n) / static_cast<float>(img.width * img.height);
}

}  // namespace kart::test
