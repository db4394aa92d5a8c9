/*
 * Draws small sprites by handing a distance function to rasterise(), which samples it at every
 * texel centre and returns the picture built by paintImage(). The sign and size of the distance
 * give the alpha, while the shade times the look's tint gives the colour. Each call draws its
 * picture afresh, as nothing is kept here between calls.
 */
#include "platform/procedural/shape_sprites.h"

#include <algorithm>
#include <cmath>

#include "platform/procedural/paint.h"

namespace kart::shapes {

float circle(Vec2 p, float r) { return glm::length(p) - r; }

// Shrinks the box by the radius, measures to that, then takes the radius off again, which rounds
// the corners without enlarging the box.
float box(Vec2 p, Vec2 half, float radius) {
  Vec2 q = glm::abs(p) - half + Vec2(radius);
  return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// The width is half the stroke's thickness. The ends must not coincide, or h divides by zero.
float segment(Vec2 p, Vec2 a, Vec2 b, float width) {
  Vec2 pa = p - a, ba = b - a;
  float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - width;
}

float triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  Vec2 e0 = b - a, e1 = c - b, e2 = a - c, v0 = p - a, v1 = p - b, v2 = p - c;
  Vec2 pq0 = v0 - e0 * std::clamp(glm::dot(v0, e0) / glm::dot(e0, e0), 0.0f, 1.0f);
  Vec2 pq1 = v1 - e1 * std::clamp(glm::dot(v1, e1) / glm::dot(e1, e1), 0.0f, 1.0f);
  Vec2 pq2 = v2 - e2 * std::clamp(glm::dot(v2, e2) / glm::dot(e2, e2), 0.0f, 1.0f);
  float s = (e0.x * e2.y - e0.y * e2.x) > 0 ? 1.0f : -1.0f;
  // x collects the smallest squared distance to an edge, y the smallest side test, which is
  // positive only inside. The return line joins them into one signed distance.
  Vec2 d = glm::min(glm::min(Vec2(glm::dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                             Vec2(glm::dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                    Vec2(glm::dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
  return -std::sqrt(d.x) * (d.y > 0 ? 1.0f : -1.0f);
}

// Width and height must be positive, since both are divisors. A soft edge fades inwards from the
// outline, a hard one over one texel centred on it.
Image rasterise(const Shape& shape, const SpriteLook& look) {
  const int w = look.width, h = look.height;
  const float pixel = 2.0f / static_cast<float>(std::min(w, h));
  return paintImage(w, h, [&](int x, int y) {
    Vec2 p((static_cast<float>(x) + 0.5f) / static_cast<float>(w) * 2 - 1, 1 - (static_cast<float>(y) + 0.5f) / static_cast<float>(h) * 2);
    Sample s = shape(p);
    float alpha = look.softEdge > 0 ? std::clamp(-s.d / look.softEdge, 0.0f, 1.0f) : std::clamp(0.5f - s.d / pixel, 0.0f, 1.0f);
    return Color{look.tint.x * s.shade, look.tint.y * s.shade, look.tint.z * s.shade, alpha};
  });
}

// The extra 0.02 puts the outermost texels well beyond the half texel inside that full alpha
// needs, so the border is opaque.
Image white() {
  return rasterise([](Vec2 p) { return Sample{box(p, Vec2(1.0f), 0.0f) - 0.02f}; });
}

Image soft() {
  return rasterise([](Vec2 p) { return Sample{glm::length(p) * 1.2f - 0.9f}; }, {.softEdge = 0.5f});
}

Image bar() {
  return rasterise([](Vec2 p) { return Sample{box(p, Vec2(0.98f, 0.9f), 0.5f)}; }, {.width = 256, .height = 64});
}

Image knob() {
  return rasterise([](Vec2 p) { return Sample{circle(p, 0.92f), glm::length(p) < 0.75f ? 1.0f : 0.8f}; });
}

Image button() {
  return rasterise([](Vec2 p) {
    float d = box(p, Vec2(0.98f, 0.9f), 0.35f);
    return Sample{d, p.y > 0.2f ? 1.0f : 0.88f};
  });
}

// Beside the middle of each side the outermost texel centre lies just over 1/128 outside the
// radius. That is half a texel, where alpha reaches 0.
Image disc() {
  // The edge a texel inside the picture: its outermost texels are clear, so a stretched slice
  // repeats no half-covered rim past the plate's edge. 128 texels across: a corner drawn up to
  // 64 pixels wide shows a shrunk copy of its quarter, never an enlarged one, and stays sharp.
  return rasterise([](Vec2 p) { return Sample{circle(p, 1 - 1.0f / 64)}; });
}

// The outline runs from 0.75 to 0.95 along each axis and the middle stays clear.
Image checkbox() {
  return rasterise([](Vec2 p) { return Sample{std::abs(box(p, Vec2(0.85f), 0.15f)) - 0.1f}; });
}

Image check() {
  return rasterise([](Vec2 p) {
    return Sample{std::min(segment(p, Vec2(-0.7f, 0.0f), Vec2(-0.2f, -0.55f), 0.16f),
                           segment(p, Vec2(-0.2f, -0.55f), Vec2(0.75f, 0.6f), 0.16f))};
  });
}

}  // namespace kart::shapes
