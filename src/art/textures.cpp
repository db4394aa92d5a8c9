/*
 * Computes the surface textures texel by texel and hands them to the asset registry by name. Each
 * painter maps texel coordinates to a colour, paint() runs one over a whole square image, and
 * painters() keeps them in a static table. registerTextures() passes the registry closures, so the
 * pixels are computed when a closure is called. Kart liveries and wheels come from kart_paint
 * instead and are registered beside them.
 */
#include "art/game_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "art/kart_paint.h"
#include "platform/procedural/paint.h"

namespace kart {

namespace {

// Side of each painted image in texels. The patterns below cut it into blocks with integer
// division: 16 gives 8 squares a side, 32 gives 4 stripes or boards.
constexpr int kSize = 128;

struct Rgb {
  float r, g, b;
};
// Linear blend: t = 0 gives a, t = 1 gives b. t is not clamped, so values outside that range run
// past the two colours.
Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb scale(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }

using Painter = std::function<Rgb(int x, int y)>;

// Calls the painter once per texel, 16384 times an image, and makes the result opaque.
Image paint(const Painter& p) {
  return paintImage(kSize, kSize, [&](int x, int y) {
    Rgb c = p(x, y);
    return Color{c.r, c.g, c.b, 1};
  });
}

// Texel index to a fraction of the side, from 0 up to 127/128. Multiplying it by n lays n noise
// cells across the image whatever kSize is.
float fx(int v) { return static_cast<float>(v) / kSize; }

// Also the base layer of "road", so a change here alters both textures.
Rgb asphalt(int x, int y) {
  float n = fractalNoise(fx(x) * 16, fx(y) * 16, 16, 3, 3);
  float speck = hashNoise(x, y, 9) > 0.96f ? 0.07f : 0.0f;
  float v = 0.2f + 0.12f * n + speck;
  return {v, v, v * 1.04f};
}

// Built on the first call and kept until the program ends. registerTextures() relies on that,
// because its closures hold pointers to these entries.
const std::map<std::string, Painter>& painters() {
  static const std::map<std::string, Painter> p = {
      {"checker", [](int x, int y) { return ((x / 16 + y / 16) % 2) ? Rgb{0.95f, 0.95f, 0.95f} : Rgb{0.35f, 0.35f, 0.4f}; }},
      {"asphalt", asphalt},
      {"road",
       [](int x, int y) {
         Rgb c = asphalt(x, y);
         // A dashed centre line along v.
         if (std::abs(fx(x) - 0.5f) < 0.02f && (y / 16) % 2 == 0) c = {0.9f, 0.9f, 0.85f};
         return c;
       }},
      {"grass",
       [](int x, int y) {
         float n = fractalNoise(fx(x) * 8, fx(y) * 8, 8, 4, 11);
         float blade = hashNoise(x, y, 12) * 0.12f;
         return scale(mix(Rgb{0.16f, 0.42f, 0.12f}, Rgb{0.32f, 0.62f, 0.2f}, n), 0.94f + blade);
       }},
      // Grass blades and clods in light and shade only: the terrain's tints give the colour.
      {"ground",
       [](int x, int y) {
         float n = fractalNoise(fx(x) * 8, fx(y) * 8, 8, 4, 13);
         // The weights add up to 1, so with both noises at 1 the texel is pure white and leaves a
         // tint unchanged; lower noise only darkens it.
         float v = 0.76f + 0.16f * n + 0.08f * hashNoise(x, y, 14);
         return Rgb{v, v, v};
       }},
      {"sand",
       [](int x, int y) {
         float n = fractalNoise(fx(x) * 8, fx(y) * 8, 8, 3, 21);
         return scale(Rgb{0.86f, 0.76f, 0.52f}, 0.85f + 0.2f * n + 0.05f * hashNoise(x, y, 22));
       }},
      {"dirt",
       [](int x, int y) {
         float n = fractalNoise(fx(x) * 8, fx(y) * 8, 8, 4, 31);
         return mix(Rgb{0.33f, 0.22f, 0.13f}, Rgb{0.52f, 0.38f, 0.24f}, n);
       }},
      {"wood",
       [](int x, int y) {
         // The factor 24 times pi makes 12 light and dark cycles across the width. The noise
         // shifts the phase, which bends the straight bands into grain.
         float grain = std::sin((fx(x) * 24 + fractalNoise(fx(x) * 4, fx(y) * 4, 4, 3, 41) * 4) * 3.14159f);
         return mix(Rgb{0.45f, 0.28f, 0.13f}, Rgb{0.65f, 0.45f, 0.25f}, 0.5f + 0.5f * grain);
       }},
      {"metal",
       [](int x, int y) {
         // 64 cells across but only 2 down stretch the noise along y into fine streaks.
         float brushed = valueNoise(fx(x) * 64, fx(y) * 2, 64, 51);
         float v = 0.55f + 0.2f * brushed;
         return Rgb{v, v, v * 1.05f};
       }},
      {"brick",
       [](int x, int y) {
         int row = y / 16;
         // Odd rows are shifted by half a brick. At x = 20, y = 16 the row is 1 and bx is 36 % 32
         // = 4, which lies past the two-texel joint and so is brick.
         int bx = (x + (row % 2) * 16) % 32;
         bool mortar = y % 16 < 2 || bx < 2;
         // Hashes the brick's column and row rather than the texel, so that the shade stays even
         // across a brick's face.
         float n = hashNoise((x + (row % 2) * 16) / 32, row, 61);
         return mortar ? Rgb{0.75f, 0.72f, 0.68f} : scale(Rgb{0.62f, 0.24f, 0.16f}, 0.8f + 0.3f * n);
       }},
      {"concrete",
       [](int x, int y) {
         float v = 0.6f + 0.12f * fractalNoise(fx(x) * 16, fx(y) * 16, 16, 3, 71);
         return Rgb{v, v, v * 0.98f};
       }},
      {"water",
       [](int x, int y) {
         float n = fractalNoise(fx(x) * 4, fx(y) * 4, 4, 4, 81);
         return mix(Rgb{0.05f, 0.25f, 0.5f}, Rgb{0.2f, 0.55f, 0.8f}, n);
       }},
      {"leaves",
       [](int x, int y) {
         // Clumps of light and shade, so that a crown reads as leaves and not as a green ball.
         float n = fractalNoise(fx(x) * 8, fx(y) * 8, 8, 3, 91);
         float clump = hashNoise(x / 6, y / 6, 92) * 0.25f;
         return scale(Rgb{0.75f, 0.95f, 0.7f}, 0.6f + 0.35f * n + clump);
       }},
      {"chequer", [](int x, int y) { return ((x / 16 + y / 16) % 2) ? Rgb{0.96f, 0.96f, 0.96f} : Rgb{0.06f, 0.06f, 0.07f}; }},
      {"rock",
       [](int x, int y) {
         float n = fractalNoise(fx(x) * 6, fx(y) * 6, 6, 4, 101);
         // Nine cycles down the height make the layers; adding n to the phase keeps them from
         // being ruler-straight.
         float strata = 0.08f * std::sin((fx(y) * 18 + n * 3) * 3.14159f);
         float v = 0.7f + 0.25f * n + strata;
         return Rgb{v, v * 0.98f, v * 0.95f};
       }},
      {"curb", [](int x, int) { return (x / 32) % 2 ? Rgb{0.9f, 0.1f, 0.1f} : Rgb{0.95f, 0.95f, 0.95f}; }},
      {"curb_blue", [](int x, int) { return (x / 32) % 2 ? Rgb{0.1f, 0.3f, 0.85f} : Rgb{0.95f, 0.95f, 0.95f}; }},
      // Timber boards laid along a barrier, four to its height, each of its own shade.
      {"planks",
       [](int x, int y) {
         const int board = y / 32;
         const float grain = fractalNoise(fx(x) * 2, fx(y) * 16, 2, 3, 111);
         const float shade = 0.85f + 0.2f * hashNoise(board, x / 64, 112);
         // Dark gaps: two rows at each board's lower-y edge and one column where boards meet end
         // to end. The offset of 40 a board staggers those joints: x 0 and 64 on board 0, 24 and
         // 88 on board 1.
         if (y % 32 < 2 || (x + board * 40) % 64 < 1) return Rgb{0.2f, 0.12f, 0.06f};
         return scale(mix(Rgb{0.42f, 0.26f, 0.13f}, Rgb{0.62f, 0.43f, 0.24f}, grain), shade);
       }},
      // Grey concrete with a band of yellow and black chevrons along its top.
      {"wall_band",
       [](int x, int y) {
         const float v = 0.62f + 0.12f * fractalNoise(fx(x) * 16, fx(y) * 16, 16, 3, 121);
         // Rows 85 to 107. Using x + y slants the stripes: a sum of 100 gives 8, even, so dark;
         // 108 gives 9, so yellow.
         if (y > 84 && y < 108) return ((x + y) / 12) % 2 ? Rgb{0.95f, 0.75f, 0.1f} : Rgb{0.1f, 0.1f, 0.1f};
         return Rgb{v, v, v * 0.97f};
       }},
  };
  return p;
}

}  // namespace

void registerTextures(AssetRegistry& registry) {
  for (const auto& [name, painter] : painters()) {
    // Points into the static table, so it stays good after this loop ends.
    const Painter* p = &painter;
    registry.addTexture(name, [p] { return paint(*p); });
  }
  // Names run from "kart0" and "wheel0" up to kVariants - 1. v is captured by value because the
  // closures outlive the loop.
  for (int v = 0; v < kart_paint::kVariants; ++v) {
    registry.addTexture("kart" + std::to_string(v), [v] { return kart_paint::livery(v); });
    registry.addTexture("wheel" + std::to_string(v), [v] { return kart_paint::wheelSet(v); });
  }
}

}  // namespace kart
