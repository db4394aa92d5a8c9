#pragma once
#include <string>

namespace kart {

// A picture by name; the renderer generates or loads the pixels for each name. Shared by world
// sprites (render) and UI images (ui).
struct Sprite {
  std::string name;
  bool operator==(const Sprite&) const = default;
  bool empty() const { return name.empty(); }
};

}  // namespace kart
