#pragma once
// Sprites drawn from signed distance functions in the sprite's [-1, 1] square (y up, negative
// inside), and the few sprites the engine's own renderers draw: "white" (also the empty name),
// "soft" (a round spot with a wide soft edge: particles, blob shadows), "bar" (a slider's
// track and fill), "knob" (a slider's handle), "checkbox" and "check" (a toggle), "button" (a
// rounded plate, lighter at the top), "disc" (a round plate touching the picture's edges, with
// an edge one texel wide: drawn in nine slices it makes rounded plates of any size).
#include <functional>

#include "platform/core/math.h"
#include "platform/render/image.h"

namespace kart::shapes {

float circle(Vec2 p, float r);
float box(Vec2 p, Vec2 half, float radius);
float segment(Vec2 p, Vec2 a, Vec2 b, float width);
// Exact distance to a triangle of either winding.
float triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c);

// A shape's distance and brightness (1 = white) at a point.
struct Sample {
  float d;
  float shade = 1;
};
using Shape = std::function<Sample(Vec2)>;

struct SpriteLook {
  int width = 128, height = 128;
  Vec3 tint{1.0f};     // multiplies the shade
  float softEdge = 0;  // 0: an edge one texel wide; else the distance over which alpha fades
};
Image rasterise(const Shape& shape, const SpriteLook& look = {});

Image white();
Image soft();
Image bar();
Image knob();
Image button();
Image disc();
Image checkbox();
Image check();

}  // namespace kart::shapes
