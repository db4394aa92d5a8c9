/*
 * Paints a two-colour checkerboard whose top left square takes colour b.
 */
#include "platform/procedural/paint.h"

namespace kart {

Image checkerImage(int size, int cell, Color a, Color b) {
  return paintImage(size, size, [&](int x, int y) { return ((x / cell + y / cell) % 2) ? a : b; });
}

}  // namespace kart
