#include "art/logo.h"

#include <algorithm>
#include <cmath>

#include "platform/core/math.h"
#include "platform/procedural/paint.h"
#include "platform/procedural/shape_sprites.h"

namespace kart {

namespace {

using namespace shapes;

// The four letters in a box from (-2, -0.5) to (2, 0.5), each about 0.8 wide, strokes 0.09 thick.
float letters(Vec2 p) {
  constexpr float w = 0.09f;
  const Vec2 k = p - Vec2(-1.45f, 0), a = p - Vec2(-0.5f, 0), r = p - Vec2(0.45f, 0), t = p - Vec2(1.4f, 0);
  const float kd = std::min({segment(k, {-0.3f, -0.42f}, {-0.3f, 0.42f}, w), segment(k, {-0.25f, -0.02f}, {0.32f, 0.42f}, w),
                             segment(k, {-0.12f, 0.08f}, {0.34f, -0.42f}, w)});
  const float ad = std::min({segment(a, {-0.38f, -0.42f}, {0, 0.42f}, w), segment(a, {0, 0.42f}, {0.38f, -0.42f}, w),
                             segment(a, {-0.2f, -0.1f}, {0.2f, -0.1f}, w * 0.85f)});
  const float bowl = std::max(std::abs(box(r - Vec2(-0.02f, 0.2f), {0.26f, 0.2f}, 0.18f)) - w, -(r.x + 0.3f));
  const float rd = std::min({segment(r, {-0.3f, -0.42f}, {-0.3f, 0.42f}, w), bowl, segment(r, {-0.05f, 0.02f}, {0.3f, -0.42f}, w)});
  const float td = std::min(segment(t, {-0.36f, 0.42f}, {0.36f, 0.42f}, w), segment(t, {0, 0.42f}, {0, -0.42f}, w));
  return std::min({kd, ad, rd, td});
}

}  // namespace

Image logoPicture() {
  constexpr int kW = 1024, kH = 256;
  return paintImage(kW, kH, [](int x, int y) {
    // Picture space: x from -2.2 to 2.2, y from -0.55 to 0.55, up positive; slanted forward.
    Vec2 p((static_cast<float>(x) + 0.5f) / kW * 4.4f - 2.2f, 0.55f - (static_cast<float>(y) + 0.5f) / kH * 1.1f);
    const float texel = 4.4f / kW;
    const Vec2 slanted(p.x - 0.28f * p.y, p.y - 0.05f);
    const float d = letters(slanted);
    const float shadow = letters(slanted - Vec2(0.05f, -0.05f));
    auto cover = [texel](float dist) { return std::clamp(0.5f - dist / texel, 0.0f, 1.0f); };
    Vec3 c(0.0f);
    float a = 0;
    // A chequered strip behind the letters' feet, like a finish line the name sits on.
    if (std::abs(p.y + 0.44f) < 0.06f && std::abs(p.x) < 2.0f) {
      const bool dark = (static_cast<int>(std::floor((p.x + 3) / 0.06f)) + static_cast<int>(p.y + 0.44f > 0)) % 2;
      c = dark ? Vec3(0.06f) : Vec3(0.95f);
      a = 0.95f;
    }
    const float shade = cover(shadow - 0.06f) * 0.6f;
    c = glm::mix(c, Vec3(0.0f), shade), a = std::max(a, shade);
    const float rim = cover(d - 0.05f);
    c = glm::mix(c, Vec3(0.12f, 0.05f, 0.02f), rim), a = std::max(a, rim);
    const float fill = cover(d);
    // Yellow at the top into orange-red at the foot, a light streak through the middle.
    Vec3 warm = glm::mix(Vec3(1.0f, 0.35f, 0.08f), Vec3(1.0f, 0.9f, 0.2f), std::clamp(p.y * 1.1f + 0.55f, 0.0f, 1.0f));
    if (std::abs(p.y - 0.12f) < 0.03f) warm = glm::mix(warm, Vec3(1.0f), 0.5f);
    c = glm::mix(c, warm, fill), a = std::max(a, fill);
    return Color{c.x, c.y, c.z, a};
  });
}

}  // namespace kart
