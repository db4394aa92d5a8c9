#pragma once
// UI and world pictures by name, drawn from distance functions at first use. A name is matched
// by the first keyword it contains (case does not matter):
//   checkbox/toggle, check(mark), ring, knob/handle, soft/glow/shadow/particle,
//   accelerator/throttle (tall ribbed pedal), brake (squat studded pedal), pedal,
//   arrow (+ left, right, down; else up), bar/fill/progress/slider, panel/window/frame/
//   background/popup/dialog, circle/round/dot, button/btn, coin/money, heart/health/life,
//   fuel/gas/petrol, star, lock, close/cross, gear/settings/options, play/start, pause,
//   flag/finish, trophy/cup/achievement, energy/lightning/bolt, home/menu,
//   sound/music/audio/speaker, shop/cart/store, white/square/rect/pixel.
// A name with "intro" (checked first) is one of the loading screen's three colour pictures,
// 16:9, chosen by the first digit 0-2 in the name ("intro0", "intro2"; none gives 0).
// An empty name is a plain white rectangle; any other name a magenta checker.
// Shapes are white (tinted by the image's colour) except coins, which are gold, and the intro
// pictures.
#include <string>

#include "platform/render/image.h"

namespace kart {

class ProceduralSprites {
 public:
  static Image make(const std::string& name, bool* fallback = nullptr);
  // The shape a name resolves to ("circle", "arrow_left", ...), or "" when unknown.
  static std::string shapeOf(const std::string& name);
};

}  // namespace kart
