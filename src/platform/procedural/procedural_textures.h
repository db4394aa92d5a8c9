#pragma once
// Surface textures by name, generated at first use. Names: "white", "checker", "asphalt",
// "road", "grass", "sand", "dirt", "wood", "metal", "brick", "concrete", "water", "curb",
// "kart0".."kart2" (body skins), "wheel0".."wheel2". Anything else gets a magenta and black
// checker so that a wrong name shows on screen instead of failing.
#include <string>

#include "platform/render/image.h"

namespace kart {

class ProceduralTextures {
 public:
  static bool known(const std::string& name);
  // Always returns a picture; `fallback` (if given) tells whether the name was unknown.
  static Image make(const std::string& name, bool* fallback = nullptr);
  static Image fallbackImage();
};

}  // namespace kart
