/*
 * Paints liveries and wheel sets pixel by pixel and tells the model where each paint lies.
 * livery() and wheelSet() choose a table row, and paint() then asks liveryAt() or wheelAt() for
 * every pixel's colour. Those two and uv() share rectOf(), which keeps picture and mesh in step.
 * The roundel, the pattern, the helmet stripe, the body's sheen and the wheel's face also use
 * fixed pixel positions, so moving their rectangles means changing those numbers too.
 */
#include "art/kart_paint.h"

#include <algorithm>
#include <cmath>

#include "platform/procedural/paint.h"

namespace kart::kart_paint {

namespace {

struct Rgb {
  float r, g, b;
};
Rgb scale(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }

struct Rect {
  int x, y, w, h;  // pixels, rows from the top
};

// Livery layout. The body colour fills the whole middle band, so that a box that samples the
// picture across its faces (as simple props do) still comes out in the body's colour.
Rect rectOf(Body p) {
  // Patches must stay within 128 x 128 and must not overlap, or one paint would show on another's
  // pieces.
  switch (p) {
    case Body::Roundel: return {0, 0, 32, 32};
    case Body::Accent: return {32, 0, 32, 32};
    case Body::Decor: return {64, 0, 64, 32};
    case Body::Paint: return {0, 32, 128, 64};
    case Body::Chassis: return {0, 96, 16, 16};
    case Body::Seat: return {16, 96, 16, 16};
    case Body::Metal: return {32, 96, 16, 16};
    case Body::Exhaust: return {48, 96, 16, 16};
    case Body::Suit: return {64, 96, 16, 16};
    case Body::Helmet: return {80, 96, 16, 16};
    case Body::Visor: return {96, 96, 16, 16};
    case Body::Glove: return {112, 96, 16, 16};
    case Body::Bumper: return {0, 112, 16, 16};
    case Body::Steering: return {16, 112, 16, 16};
  }
  return {0, 32, 128, 64};
}

Rect rectOf(Wheel p) {
  switch (p) {
    case Wheel::Tread: return {0, 0, 128, 32};
    case Wheel::Face: return {0, 32, 96, 96};
    case Wheel::Hub: return {96, 32, 32, 32};
  }
  return {0, 0, 128, 32};
}

// Inset by a few pixels so that filtering and the smaller mip levels do not bleed neighbours in.
UvRect toUv(Rect r, int inset) {
  // Paint with inset 8 covers x 8 to 120 and rows 40 to 88, giving u 0.0625 to 0.9375 and v 0.3125
  // to 0.6875.
  const float s = static_cast<float>(kSize);
  const auto x0 = static_cast<float>(r.x + inset), x1 = static_cast<float>(r.x + r.w - inset);
  const auto y0 = static_cast<float>(r.y + inset), y1 = static_cast<float>(r.y + r.h - inset);
  // Rows run from the top of the picture; mesh v runs up.
  return {Vec2(x0 / s, 1 - y1 / s), Vec2(x1 / s, 1 - y0 / s)};
}

// The far edges are excluded, so patches that touch never claim the same pixel.
bool inside(Rect r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

struct Livery {
  Rgb paint, accent, suit, helmet, helmetStripe, visor;
  int pattern;  // 0 twin stripes, 1 chequers, 2 chevrons
};

// Rows are filled by position, in the order of Livery's fields. Raising kVariants without adding a
// row leaves a zeroed, black livery.
const Livery kLiveries[kVariants] = {
    {{0.85f, 0.1f, 0.08f}, {1, 1, 1}, {0.55f, 0.06f, 0.05f}, {0.96f, 0.96f, 0.96f}, {0.85f, 0.1f, 0.08f}, {0.08f, 0.1f, 0.18f}, 0},
    {{0.1f, 0.3f, 0.85f}, {1, 0.85f, 0.1f}, {0.95f, 0.8f, 0.1f}, {1, 0.85f, 0.1f}, {0.1f, 0.3f, 0.85f}, {0.1f, 0.1f, 0.12f}, 1},
    {{0.95f, 0.75f, 0.05f}, {0.08f, 0.08f, 0.08f}, {0.12f, 0.12f, 0.12f}, {0.1f, 0.1f, 0.1f}, {0.95f, 0.75f, 0.05f}, {0.95f, 0.45f, 0.05f}, 2},
};

struct WheelLook {
  Rgb rim, accent;
  int spokes;
  int tread;  // 0 blocks, 1 grooves, 2 chevrons
};

const WheelLook kWheels[kVariants] = {
    {{0.78f, 0.78f, 0.8f}, {0.45f, 0.45f, 0.48f}, 5, 0},
    {{0.92f, 0.72f, 0.2f}, {1, 1, 1}, 3, 1},
    {{0.16f, 0.16f, 0.18f}, {0.9f, 0.12f, 0.1f}, 6, 2},
};

int pick(int variant) { return variant >= 0 && variant < kVariants ? variant : 0; }

// Pixels that no patch claims, such as the bottom row right of Steering, fall through to the body
// colour at the end.
Rgb liveryAt(const Livery& l, int x, int y) {
  const float grain = 0.96f + 0.04f * hashNoise(x, y, 5);
  auto inRect = [&](Body b) { return inside(rectOf(b), x, y); };
  if (inRect(Body::Roundel)) {
    // 15.5 is the middle of pixels 0 to 31; the patch starts at the origin, so no offset is taken
    // off.
    const float dx = static_cast<float>(x) - 15.5f, dy = static_cast<float>(y) - 15.5f;
    const float r = std::sqrt(dx * dx + dy * dy);
    return r < 9 ? Rgb{0.97f, 0.97f, 0.97f} : r < 12 ? l.accent : scale(l.paint, grain);
  }
  if (inRect(Body::Accent)) return scale(l.accent, grain);
  if (inRect(Body::Decor)) {
    const int u = x - 64, v = y;
    bool mark = false;
    // Twin stripes are 9 pixels wide, around columns 22 and 42. Chequers are 8-pixel squares in
    // rows 8 to 23. Chevrons repeat every 24 pixels and shift one pixel per row away from row 16,
    // which makes the point.
    if (l.pattern == 0) mark = std::abs(u - 22) < 5 || std::abs(u - 42) < 5;
    else if (l.pattern == 1) mark = ((u / 8) + (v / 8)) % 2 == 0 && v >= 8 && v < 24;
    else mark = std::abs(((u + std::abs(v - 16)) % 24) - 12) < 4;
    return scale(mark ? l.accent : l.paint, grain);
  }
  if (inRect(Body::Chassis)) return scale(Rgb{0.18f, 0.18f, 0.2f}, grain);
  if (inRect(Body::Seat)) return scale(Rgb{0.07f, 0.07f, 0.08f}, grain);
  // The noise ignores y, so each column keeps one brightness and the metal looks brushed.
  if (inRect(Body::Metal)) return scale(Rgb{0.7f, 0.7f, 0.74f}, 0.9f + 0.1f * hashNoise(x, 0, 7));
  if (inRect(Body::Exhaust)) return Rgb{0.3f, 0.28f, 0.27f};
  if (inRect(Body::Suit)) return scale(l.suit, grain);
  if (inRect(Body::Helmet)) return (y - 96) % 16 >= 6 && (y - 96) % 16 < 10 ? l.helmetStripe : l.helmet;
  if (inRect(Body::Visor)) return l.visor;
  if (inRect(Body::Glove)) return Rgb{0.1f, 0.1f, 0.1f};
  if (inRect(Body::Bumper)) return Rgb{0.12f, 0.12f, 0.13f};
  if (inRect(Body::Steering)) return Rgb{0.06f, 0.06f, 0.06f};
  // The body colour, with a soft sheen down the middle band.
  const float v = static_cast<float>(std::clamp(y, 32, 95) - 32) / 63.0f;
  // The factor is 0.88 at the band's edges and about 1.08 in its middle, before the grain.
  return scale(l.paint, grain * (0.88f + 0.2f * std::pow(std::sin(v * 3.14159f), 2.0f)));
}

Rgb wheelAt(const WheelLook& w, int x, int y) {
  const Rgb rubber{0.08f, 0.08f, 0.09f}, groove{0.03f, 0.03f, 0.035f};
  if (inside(rectOf(Wheel::Tread), x, y)) {
    bool cut = false;
    // Every pattern's period, 16 or 32 pixels, divides the width of 128, so it repeats a whole
    // number of times across the picture.
    if (w.tread == 0) cut = (x % 16) < 4 || ((x / 8) % 2 == 0 && std::abs(y - 16) < 2);
    else if (w.tread == 1) cut = std::abs(y - 10) < 2 || std::abs(y - 22) < 2 || (x % 32) < 2;
    else cut = std::abs(((x + std::abs(y - 16)) % 16) - 8) < 2;
    return cut ? groove : rubber;
  }
  if (inside(rectOf(Wheel::Hub), x, y)) return w.accent;
  // The tyre's side: rubber outside, the rim inside it with spokes and a hub.
  const float dx = (static_cast<float>(x) - 47.5f) / 46, dy = (static_cast<float>(y) - 79.5f) / 46;
  const float r = std::sqrt(dx * dx + dy * dy);
  // A radius of 1 is 46 pixels. The tests run from the outside in, so each needs only one bound;
  // the square's corners and the unused area under Hub come out as rubber.
  if (r > 0.62f) return (w.tread == 1 && std::abs(r - 0.8f) < 0.05f) ? Rgb{0.92f, 0.92f, 0.92f} : scale(rubber, 1.4f);
  if (r > 0.54f) return w.rim;
  if (r < 0.14f) return w.accent;
  // One turn is scaled to the number of spokes, so whole numbers lie on spoke centres and the
  // distance to the nearest one runs from 0 to 0.5. With 5 spokes, a width of 0.11 covers about 16
  // of each 72 degrees.
  const float a = std::atan2(dy, dx) * static_cast<float>(w.spokes) / (2 * 3.14159265f);
  const float spoke = std::abs(a - std::round(a));
  const float width = w.spokes == 3 ? 0.16f : 0.11f;
  return spoke < width ? w.rim : (w.tread == 2 && r > 0.46f ? w.accent : Rgb{0.05f, 0.05f, 0.06f});
}

template <class F>
Image paint(F at) {
  return paintImage(kSize, kSize, [&](int x, int y) {
    Rgb c = at(x, y);
    return Color{c.r, c.g, c.b, 1};
  });
}

}  // namespace

// An inset of 4 leaves the middle 8 x 8 pixels of a 16-pixel patch.
UvRect uv(Body paint) { return toUv(rectOf(paint), paint == Body::Paint ? 8 : 4); }
UvRect uv(Wheel paint) {
  // The face is a disc drawn into its square: the uvs of a cylinder's cap span the square.
  return toUv(rectOf(paint), paint == Wheel::Tread ? 2 : 1);
}

Image livery(int variant) {
  const Livery& l = kLiveries[pick(variant)];
  return paint([&](int x, int y) { return liveryAt(l, x, y); });
}

LiveryColours colours(int variant) {
  const Livery& l = kLiveries[pick(variant)];
  auto v = [](Rgb c) { return Vec3(c.r, c.g, c.b); };
  // The order must match LiveryColours' fields: all are Vec3, so a swap would still compile.
  return {v(l.paint), v(l.accent), v(l.suit), v(l.helmet), v(l.helmetStripe), v(l.visor)};
}

Image wheelSet(int variant) {
  const WheelLook& w = kWheels[pick(variant)];
  return paint([&](int x, int y) { return wheelAt(w, x, y); });
}

}  // namespace kart::kart_paint
