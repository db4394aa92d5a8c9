#pragma once
// Surface textures by name, generated at first use. Names: "white", "checker", "asphalt",
// "road", "grass", "ground" (grey grass, for a tinted terrain), "sand", "dirt", "wood", "metal",
// "brick", "concrete", "water", "curb", "leaves", "chequer" (black and white), "rock" (light, to
// be tinted), "kart0".."kart2" (the kart's liveries) and "wheel0".."wheel2" (its wheel sets; see
// kart_paint.h for both). Anything else gets a magenta and black checker so that a wrong name
// shows on screen instead of failing.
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
