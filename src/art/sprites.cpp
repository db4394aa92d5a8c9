#include "art/game_art.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

#include "art/kart_paint.h"
#include "art/logo.h"
#include "platform/core/math.h"
#include "platform/procedural/paint.h"
#include "platform/procedural/shape_sprites.h"

namespace kart {

namespace {

using namespace shapes;

constexpr float kPi = std::numbers::pi_v<float>;

float arrowShape(Vec2 p) {
  float head = triangle(p, Vec2(-0.8f, 0.1f), Vec2(0.8f, 0.1f), Vec2(0, 0.9f));
  float shaft = box(p - Vec2(0, -0.35f), Vec2(0.3f, 0.5f), 0.08f);
  return std::min(head, shaft);
}

float starShape(Vec2 p, float outer, float inner) {
  float best = 1e9f;
  for (int i = 0; i < 5; ++i) {
    float a0 = kPi / 2 + static_cast<float>(i) * 2 * kPi / 5;
    Vec2 tip(std::cos(a0) * outer, std::sin(a0) * outer);
    Vec2 l(std::cos(a0 + kPi / 5) * inner, std::sin(a0 + kPi / 5) * inner);
    Vec2 r(std::cos(a0 - kPi / 5) * inner, std::sin(a0 - kPi / 5) * inner);
    best = std::min({best, triangle(p, tip, l, Vec2(0)), triangle(p, tip, r, Vec2(0))});
  }
  return best;
}

const std::map<std::string, Shape>& gameShapes() {
  static const std::map<std::string, Shape> s = {
      {"circle", [](Vec2 p) { return Sample{circle(p, 0.96f)}; }},
      {"ring", [](Vec2 p) { return Sample{std::abs(circle(p, 0.8f)) - 0.14f}; }},
      {"pedal",
       [](Vec2 p) {
         float groove = std::fmod(p.y + 2.0f, 0.3f) < 0.08f && std::abs(p.x) < 0.45f ? 0.7f : 1.0f;
         return Sample{box(p, Vec2(0.62f, 0.95f), 0.22f), groove};
       }},
      // The accelerator: a tall, narrow plate with lengthwise ribs and a darker rim.
      {"accelerator",
       [](Vec2 p) {
         float d = box(p, Vec2(0.5f, 0.95f), 0.18f);
         bool rib = std::fmod(p.x + 2.0f, 0.25f) < 0.09f && std::abs(p.x) < 0.32f && std::abs(p.y) < 0.75f;
         return Sample{d, d > -0.1f ? 0.55f : rib ? 0.72f : 1.0f};
       }},
      // The brake: a wide, squat pad low in its square with a grid of studs and a darker rim.
      {"brake",
       [](Vec2 p) {
         Vec2 q = p - Vec2(0, -0.3f);
         float d = box(q, Vec2(0.92f, 0.62f), 0.3f);
         Vec2 cell(std::fmod(q.x + 2.1f, 0.3f) - 0.15f, std::fmod(q.y + 2.1f, 0.3f) - 0.15f);
         bool stud = circle(cell, 0.07f) < 0 && std::abs(q.x) < 0.65f && std::abs(q.y) < 0.4f;
         return Sample{d, d > -0.1f ? 0.55f : stud ? 0.7f : 1.0f};
       }},
      {"arrow_up", [](Vec2 p) { return Sample{arrowShape(p)}; }},
      {"arrow_down", [](Vec2 p) { return Sample{arrowShape(Vec2(p.x, -p.y))}; }},
      {"arrow_left", [](Vec2 p) { return Sample{arrowShape(Vec2(-p.y, -p.x))}; }},
      {"arrow_right", [](Vec2 p) { return Sample{arrowShape(Vec2(p.y, p.x))}; }},
      {"panel",
       [](Vec2 p) {
         float outer = box(p, Vec2(0.98f), 0.2f);
         return Sample{outer, outer > -0.06f ? 1.0f : 0.82f};
       }},
      {"coin",
       [](Vec2 p) {
         float r = glm::length(p);
         return Sample{circle(p, 0.95f), std::abs(r - 0.7f) < 0.06f ? 0.7f : 1.0f};
       }},
      {"heart",
       [](Vec2 p) {
         float lobes = std::min(circle(p - Vec2(-0.4f, 0.3f), 0.45f), circle(p - Vec2(0.4f, 0.3f), 0.45f));
         float tip = triangle(p, Vec2(-0.83f, 0.15f), Vec2(0.83f, 0.15f), Vec2(0, -0.85f));
         return Sample{std::min(lobes, tip)};
       }},
      // A petrol can filling its square as the heart does: body, handle cut out, spout.
      {"fuel",
       [](Vec2 p) {
         float body = box(p - Vec2(-0.12f, -0.1f), Vec2(0.66f, 0.86f), 0.16f);
         float handle = box(p - Vec2(-0.3f, 0.56f), Vec2(0.22f, 0.09f), 0.04f);
         float spout = segment(p, Vec2(0.38f, 0.55f), Vec2(0.86f, 0.92f), 0.12f);
         float window = box(p - Vec2(-0.12f, -0.2f), Vec2(0.34f, 0.4f), 0.05f);
         return Sample{std::max(std::min(body, spout), -handle), window < 0 ? 0.6f : 1.0f};
       }},
      // The camera button: a camera's body with its viewfinder hump and a large lens.
      {"camera",
       [](Vec2 p) {
         float body = box(p - Vec2(0, -0.12f), Vec2(0.9f, 0.55f), 0.14f);
         float hump = box(p - Vec2(-0.3f, 0.5f), Vec2(0.28f, 0.16f), 0.06f);
         float r = glm::length(p - Vec2(0.05f, -0.12f));
         float shade = r < 0.22f ? 0.75f : r < 0.4f ? 0.3f : r < 0.46f ? 1.0f : 0.85f;
         if (box(p - Vec2(0.62f, 0.28f), Vec2(0.1f, 0.06f), 0.02f) < 0) shade = 0.4f;  // the flash
         return Sample{std::min(body, hump), shade};
       }},
      // The tilt-steering button: a phone leaning over, a curved arrow either side of its top.
      {"phone_tilt",
       [](Vec2 p) {
         const float a = glm::radians(22.0f);
         Vec2 q(std::cos(a) * p.x - std::sin(a) * p.y, std::sin(a) * p.x + std::cos(a) * p.y);
         q += Vec2(0, 0.12f);
         float phone = box(q, Vec2(0.3f, 0.6f), 0.1f);
         float screen = box(q - Vec2(0, 0.04f), Vec2(0.22f, 0.46f), 0.03f);
         float angle = std::atan2(p.y, p.x);
         float arc = std::abs(circle(p, 0.86f)) - 0.07f;
         const bool left = angle > 1.95f && angle < 2.75f, right = angle > 0.4f && angle < 1.2f;
         if (!left && !right) arc = 1e9f;
         float heads = std::min(triangle(p, Vec2(-0.98f, 0.22f), Vec2(-0.6f, 0.28f), Vec2(-0.86f, -0.08f)),
                                triangle(p, Vec2(0.98f, 0.22f), Vec2(0.6f, 0.28f), Vec2(0.86f, -0.08f)));
         return Sample{std::min({phone, arc, heads}), screen < 0 && phone < 0 ? 0.35f : 1.0f};
       }},
      {"star", [](Vec2 p) { return Sample{starShape(p, 0.98f, 0.42f)}; }},
      // The music volume's picture: two beamed quavers, set apart from the sound's speaker.
      {"music",
       [](Vec2 p) {
         auto head = [&p](Vec2 c) { Vec2 q = p - c; q = Vec2(q.x * 0.85f + q.y * 0.5f, -q.x * 0.5f + q.y * 0.85f); return circle(Vec2(q.x, q.y * 1.45f), 0.23f); };
         const float heads = std::min(head({-0.5f, -0.58f}), head({0.42f, -0.42f}));
         const float stems = std::min(box(p - Vec2(-0.31f, 0.05f), {0.065f, 0.62f}, 0.02f), box(p - Vec2(0.61f, 0.21f), {0.065f, 0.62f}, 0.02f));
         const float beam = segment(p, {-0.31f, 0.6f}, {0.61f, 0.76f}, 0.12f);
         return Sample{std::min({heads, stems, beam})};
       }},
      // The star's rim alone, drawn over a dim star so that it reads on a dark panel.
      {"star_rim", [](Vec2 p) { return Sample{std::max(starShape(p, 0.98f, 0.42f), -starShape(p, 0.80f, 0.34f))}; }},
      {"lock",
       [](Vec2 p) {
         float body = box(p - Vec2(0, -0.35f), Vec2(0.65f, 0.55f), 0.12f);
         float shackle = std::max(std::abs(circle(p - Vec2(0, 0.25f), 0.42f)) - 0.12f, -p.y + 0.1f);
         return Sample{std::min(body, shackle)};
       }},
      {"cross",
       [](Vec2 p) {
         return Sample{std::min(segment(p, Vec2(-0.7f), Vec2(0.7f), 0.17f),
                                segment(p, Vec2(-0.7f, 0.7f), Vec2(0.7f, -0.7f), 0.17f))};
       }},
      {"gear",
       [](Vec2 p) {
         float a = std::atan2(p.y, p.x);
         float teeth = glm::length(p) - (0.72f + 0.18f * (std::cos(a * 8) > 0 ? 1.0f : 0.0f));
         return Sample{std::max(teeth, -circle(p, 0.3f))};
       }},
      {"play", [](Vec2 p) { return Sample{triangle(p, Vec2(-0.6f, 0.8f), Vec2(-0.6f, -0.8f), Vec2(0.8f, 0))}; }},
      {"pause",
       [](Vec2 p) {
         return Sample{std::min(box(p - Vec2(-0.35f, 0), Vec2(0.2f, 0.75f), 0.05f),
                                box(p - Vec2(0.35f, 0), Vec2(0.2f, 0.75f), 0.05f))};
       }},
      {"flag",
       [](Vec2 p) {
         float pole = box(p - Vec2(-0.7f, 0), Vec2(0.07f, 0.95f), 0.03f);
         float cloth = box(p - Vec2(0.05f, 0.45f), Vec2(0.7f, 0.45f), 0.03f);
         bool dark = (static_cast<int>(std::floor((p.x + 1) * 4)) + static_cast<int>(std::floor((p.y + 1) * 4))) % 2;
         return Sample{std::min(pole, cloth), cloth < 0 && dark ? 0.25f : 1.0f};
       }},
      {"trophy",
       [](Vec2 p) {
         float cup = std::max(circle(p - Vec2(0, 0.35f), 0.6f), p.y - 0.75f);
         float stem = box(p - Vec2(0, -0.35f), Vec2(0.12f, 0.3f), 0.02f);
         float base = box(p - Vec2(0, -0.8f), Vec2(0.5f, 0.12f), 0.04f);
         float handles = std::abs(circle(p - Vec2(0, 0.45f), 0.75f)) - 0.08f;
         return Sample{std::min({cup, stem, base, std::max(handles, -p.y + 0.1f)})};
       }},
      {"energy",
       [](Vec2 p) {
         return Sample{std::min(triangle(p, Vec2(0.2f, 0.95f), Vec2(-0.55f, -0.1f), Vec2(0.15f, -0.1f)),
                                triangle(p, Vec2(-0.2f, -0.95f), Vec2(0.55f, 0.1f), Vec2(-0.15f, 0.1f)))};
       }},
      {"home",
       [](Vec2 p) {
         float roof = triangle(p, Vec2(-0.95f, 0.1f), Vec2(0.95f, 0.1f), Vec2(0, 0.9f));
         float walls = box(p - Vec2(0, -0.4f), Vec2(0.6f, 0.5f), 0.02f);
         float door = box(p - Vec2(0, -0.6f), Vec2(0.16f, 0.3f), 0.02f);
         return Sample{std::max(std::min(roof, walls), -door)};
       }},
      {"sound",
       [](Vec2 p) {
         float cone = std::min(box(p - Vec2(-0.6f, 0), Vec2(0.2f, 0.25f), 0.02f),
                               triangle(p, Vec2(-0.5f, 0.0f), Vec2(0.0f, 0.65f), Vec2(0.0f, -0.65f)));
         float waves = std::max(std::abs(circle(p - Vec2(0.0f, 0), 0.55f)) - 0.07f, -p.x + 0.15f);
         float waves2 = std::max(std::abs(circle(p - Vec2(0.0f, 0), 0.85f)) - 0.07f, -p.x + 0.3f);
         return Sample{std::min({cone, waves, waves2})};
       }},
      {"tyre",
       [](Vec2 p) {
         // A wheel face on: dark tyre with tread blocks, the rim in the set's colour with five
         // spoke openings, a darker hub.
         const float r = glm::length(p), a = std::atan2(p.y, p.x);
         float shade = 0.32f;
         if (r > 0.8f && std::cos(a * 16) > 0.5f) shade = 0.18f;
         if (r < 0.58f) shade = (r > 0.2f && r < 0.48f && std::cos(a * 5) < -0.35f) ? 0.12f : 1.0f;
         if (r < 0.13f) shade = 0.55f;
         return Sample{r - 0.92f, shade};
       }},
      {"kart",
       [](Vec2 p) {
         // A go-kart seen from its left, nose to the right: low body with a side pod, seat,
         // driver in a helmet with a dark visor, engine and exhaust at the back, two big tyres
         // with light hubs. Parts are listed back to front; the front-most one shades a pixel.
         const std::pair<float, float> parts[] = {
             {box(p - Vec2(-0.78f, -0.02f), Vec2(0.12f, 0.09f), 0.03f), 0.45f},            // engine
             {segment(p, Vec2(-0.88f, 0.02f), Vec2(-0.98f, 0.12f), 0.04f), 0.35f},          // exhaust
             {box(p - Vec2(0.02f, -0.2f), Vec2(0.8f, 0.12f), 0.07f), 1.0f},                   // chassis
             {triangle(p, Vec2(0.55f, -0.08f), Vec2(0.98f, -0.3f), Vec2(0.55f, -0.32f)), 1.0f},  // nose
             {box(p - Vec2(-0.45f, 0.08f), Vec2(0.09f, 0.24f), 0.05f), 0.4f},                 // seat back
             {box(p - Vec2(-0.2f, 0.1f), Vec2(0.15f, 0.2f), 0.08f), 0.85f},                  // driver
             {segment(p, Vec2(0.0f, 0.02f), Vec2(0.28f, 0.2f), 0.05f), 0.85f},               // arms
             {segment(p, Vec2(0.22f, 0.1f), Vec2(0.3f, 0.32f), 0.045f), 0.3f},               // steering wheel
             {circle(p - Vec2(-0.17f, 0.45f), 0.21f), 1.0f},                                 // helmet
             {box(p - Vec2(-0.02f, 0.47f), Vec2(0.08f, 0.07f), 0.03f), 0.25f},               // visor
             {box(p - Vec2(0.12f, -0.13f), Vec2(0.32f, 0.1f), 0.06f), 0.75f},                // side pod
             {circle(p - Vec2(-0.55f, -0.45f), 0.3f), 0.22f},                               // rear tyre
             {circle(p - Vec2(-0.55f, -0.45f), 0.12f), 0.8f},                               // its hub
             {circle(p - Vec2(0.62f, -0.49f), 0.26f), 0.22f},                               // front tyre
             {circle(p - Vec2(0.62f, -0.49f), 0.1f), 0.8f},                                 // its hub
         };
         Sample out{1e9f, 1.0f};
         for (const auto& [d, shade] : parts) {
           out.d = std::min(out.d, d);
           if (d < 0) out.shade = shade;
         }
         return out;
       }},
      {"cart",
       [](Vec2 p) {
         float basket = triangle(p, Vec2(-0.75f, 0.5f), Vec2(0.85f, 0.5f), Vec2(0.55f, -0.3f));
         basket = std::min(basket, triangle(p, Vec2(-0.75f, 0.5f), Vec2(0.55f, -0.3f), Vec2(-0.45f, -0.3f)));
         float wheels = std::min(circle(p - Vec2(-0.35f, -0.65f), 0.14f), circle(p - Vec2(0.45f, -0.65f), 0.14f));
         float handle = segment(p, Vec2(-0.95f, 0.8f), Vec2(-0.75f, 0.5f), 0.07f);
         return Sample{std::min({basket, wheels, handle})};
       }},
  };
  return s;
}

// Names the game's scenes use for a shape drawn under another name.
const std::pair<const char*, const char*> kAliases[] = {
    {"frame", "panel"}, {"camera_dot", "camera"}, {"arrows_right", "arrow_right"},
    {"accelerator_pedal", "accelerator"}, {"brake_pedal", "brake"},
};

// The loading screen's stand-ins for its captures of the game (a renderer that cannot capture
// shows these instead), drawn with smooth edges at a size that stays sharp on
// a screen up to full HD: the player's kart from behind in its livery's colours on the road into the
// lap, at dusk past the paddock's grandstand (0), by day under the finish banner (1), and at
// night along the lake under the moon (2). Mountains, hills, kerbs and pines as the course has
// them. Drawn when first shown, 1600 x 900 (some 0.6 s, the one picture a load shows).
Image introPicture(int n, int livery) {
  const kart_paint::LiveryColours paint = kart_paint::colours(livery);
  struct Look {
    Vec3 skyTop, skyLow, far, hills, ground, light;
  };
  const Look looks[3] = {{{0.3f, 0.18f, 0.45f}, {1.0f, 0.62f, 0.32f}, {0.45f, 0.35f, 0.5f}, {0.25f, 0.32f, 0.2f}, {0.32f, 0.42f, 0.2f}, {0.95f, 0.75f, 0.55f}},
                         {{0.22f, 0.48f, 0.92f}, {0.72f, 0.86f, 1.0f}, {0.55f, 0.65f, 0.8f}, {0.3f, 0.55f, 0.25f}, {0.34f, 0.62f, 0.24f}, {1.0f, 1.0f, 1.0f}},
                         {{0.02f, 0.03f, 0.1f}, {0.1f, 0.14f, 0.32f}, {0.12f, 0.15f, 0.28f}, {0.06f, 0.12f, 0.1f}, {0.08f, 0.15f, 0.1f}, {0.5f, 0.55f, 0.75f}}};
  const Look& l = looks[n];
  constexpr int w = 1600, h = 900;
  constexpr float horizon = 0.5f;  // of the height, from the top
  const float px = 1.0f / h;
  auto cover = [px](float d) { return std::clamp(0.5f - d / px, 0.0f, 1.0f); };
  return paintImage(w, h, [&](int x, int y) {
    // Picture space: y up from the bottom edge, x from the left, both in heights.
    const float u = (static_cast<float>(x) + 0.5f) / h, v = 1 - (static_cast<float>(y) + 0.5f) / h, right = static_cast<float>(w) / h;
    const float skyT = std::clamp((v - (1 - horizon)) / horizon, 0.0f, 1.0f);
    Vec3 c = glm::mix(l.skyLow, l.skyTop, skyT);
    auto over = [&c](Vec3 colour, float alpha) { c = glm::mix(c, colour, alpha); };
    const Vec2 p(u, v);
    // The sun low at dusk, high by day, the moon with stars at night.
    if (n == 0) over({1.0f, 0.88f, 0.5f}, cover(circle(p - Vec2(1.3f, 0.62f), 0.07f)));
    if (n == 1) over({1.0f, 1.0f, 0.9f}, cover(circle(p - Vec2(1.45f, 0.9f), 0.05f)));
    if (n == 2) {
      if (hashNoise(x / 2, y / 2, 7) > 0.996f && v > 0.6f) c = Vec3(0.9f);
      over({0.95f, 0.95f, 0.85f}, cover(std::max(circle(p - Vec2(0.45f, 0.85f), 0.055f), -circle(p - Vec2(0.475f, 0.865f), 0.05f))));
    }
    // Far mountains, snow on their tops; nearer hills.
    const float ridge = 0.5f + 0.11f + 0.05f * std::sin(u * 7.0f + static_cast<float>(n)) + 0.025f * std::sin(u * 23.0f + 1.3f) +
                        0.012f * std::sin(u * 61.0f);
    over(l.far, cover(v - ridge));
    over(glm::mix(l.far, Vec3(1.0f), n == 2 ? 0.35f : 0.8f), cover(v - ridge) * cover(0.6f + 0.07f - v + 0.01f * std::sin(u * 40)));
    const float hill = 0.5f + 0.045f + 0.025f * std::sin(u * 4.0f + 2.0f + static_cast<float>(n)) + 0.01f * std::sin(u * 17.0f);
    over(l.hills, cover(v - hill));
    // The ground, and the lake at night on the right.
    if (v < horizon + 0.002f) {
      const float depth = std::clamp((horizon - v) / horizon, 0.0f, 1.0f);  // 0 at the horizon, 1 at the bottom
      c = l.ground * (0.75f + 0.35f * depth);
      if (n == 1) c *= 0.95f + 0.1f * static_cast<float>(static_cast<int>(u * 3 / (0.05f + depth)) % 2);  // mown stripes
      if (n == 2 && u > 1.15f + 0.4f * depth) {
        c = glm::mix(Vec3(0.03f, 0.06f, 0.16f), Vec3(0.1f, 0.16f, 0.32f), depth);
        if (std::fmod(1.0f / (depth + 0.03f), 0.8f) < 0.06f) c *= 1.7f;  // ripples, closer toward the far shore
      }
      // The road bending left into the distance, kerbs either side, lines on it.
      const float centre = right * 0.5f + 0.28f * (1 - depth) * (1 - depth) * (n == 1 ? 0.3f : -1.0f);
      const float half = 0.012f + 0.62f * depth, off = std::abs(u - centre);
      const float kerb = half + 0.008f + 0.06f * depth;
      const bool stripe = std::fmod(1.2f / (depth + 0.04f), 1.0f) < 0.5f;
      if (off < kerb) c = stripe ? Vec3(0.85f, 0.12f, 0.1f) : Vec3(0.95f);
      if (off < half) {
        c = Vec3(0.24f + 0.12f * depth) * (0.92f + 0.08f * hashNoise(x / 2, y / 2, 9));
        if (off > half * 0.93f) c = Vec3(0.92f);
        if (off < 0.006f + 0.01f * depth && std::fmod(0.9f / (depth + 0.04f), 1.0f) < 0.45f) c = {0.95f, 0.78f, 0.15f};
      }
      c *= n == 2 ? 0.6f : 1.0f;
    }
    // Pines either side, smaller toward the horizon.
    for (int k = 0; k < 9; ++k) {
      const float depth = 0.08f + 0.09f * static_cast<float>(k);
      const float side = k % 2 ? 1.0f : -1.0f;
      if (n == 2 && side > 0) continue;  // the lake's side is open
      const float base = horizon - depth * horizon, size = 0.05f + 0.35f * depth;
      const float cx = right * 0.5f + side * (0.1f + 0.95f * depth) + 0.28f * (1 - depth) * (1 - depth) * (n == 1 ? 0.3f : -1.0f);
      const float tree = std::min(triangle(p, {cx - size * 0.35f, base + size * 0.2f}, {cx + size * 0.35f, base + size * 0.2f}, {cx, base + size * 1.3f}),
                                  box(p - Vec2(cx, base + size * 0.1f), {size * 0.05f, size * 0.12f}, 0));
      over(glm::mix(l.hills * 0.7f, Vec3(0.35f, 0.22f, 0.12f), p.y < base + size * 0.2f ? 0.6f : 0.0f), cover(tree));
    }
    // The grandstand at dusk, its crowd in dots of colour; the finish banner by day.
    if (n == 0) {
      const float stand = box(p - Vec2(0.42f, 0.535f), {0.22f, 0.035f}, 0.004f);
      over({0.55f, 0.5f, 0.5f}, cover(stand));
      // A spectator a dot of about 1/190 of the height, whatever size the picture is drawn at.
      const int sx = static_cast<int>(u * 190), sy = static_cast<int>(v * 190);
      if (stand < -px && hashNoise(sx, sy, 11) > 0.5f)
        c = Vec3(0.4f + 0.6f * hashNoise(sx, sy, 12), 0.4f + 0.5f * hashNoise(sx, sy, 13), 0.4f + 0.5f * hashNoise(sx, sy, 14)) * 0.8f;
      over({0.6f, 0.2f, 0.15f}, cover(box(p - Vec2(0.42f, 0.58f), {0.24f, 0.008f}, 0.003f)));
    }
    if (n == 1) {
      const float cx = right * 0.5f + 0.28f * 0.36f * 0.3f;
      for (float s : {-1.0f, 1.0f}) over({0.35f, 0.38f, 0.45f}, cover(box(p - Vec2(cx + s * 0.5f, 0.55f), {0.012f, 0.2f}, 0)));
      const float banner = box(p - Vec2(cx, 0.74f), {0.5f, 0.04f}, 0);
      if (banner < px) {
        const bool dark = (static_cast<int>(std::floor((p.x - cx) / 0.025f + 100)) + static_cast<int>(std::floor((p.y - 0.74f) / 0.025f + 100))) % 2;
        over(dark ? Vec3(0.05f) : Vec3(0.96f), cover(banner));
      }
    }
    // The kart from behind: rear tyres, body with a stripe of the livery's accent, the driver's
    // suit, the helmet with its stripe.
    const Vec2 k = p - Vec2(right * 0.5f, 0.2f);
    const float dim = n == 2 ? 0.7f : 1.0f;
    const Vec3 body = paint.paint * dim, tyre(0.06f);
    over({0, 0, 0}, 0.45f * cover(box(k - Vec2(0, -0.11f), {0.3f, 0.02f}, 0.02f) - 0.01f));
    for (float s : {-1.0f, 1.0f}) {
      over(tyre, cover(box(k - Vec2(s * 0.22f, -0.02f), {0.06f, 0.085f}, 0.025f)));
      over(Vec3(0.2f), cover(box(k - Vec2(s * 0.22f, -0.02f), {0.06f, 0.008f}, 0.0f)));
    }
    over(body, cover(box(k - Vec2(0, 0.0f), {0.16f, 0.05f}, 0.02f)));
    over(paint.accent * dim, cover(box(k - Vec2(0, 0.0f), {0.16f, 0.008f}, 0.0f)));
    over(Vec3(0.15f), cover(box(k - Vec2(0, -0.055f), {0.2f, 0.012f}, 0.006f)));
    over(Vec3(0.92f), cover(box(k - Vec2(0, -0.005f), {0.055f, 0.02f}, 0.004f)));  // the plate
    over(paint.suit * dim, cover(box(k - Vec2(0, 0.075f), {0.07f, 0.04f}, 0.02f)));  // the driver's back
    over(paint.helmet * dim, cover(circle(k - Vec2(0, 0.15f), 0.055f)));
    over(paint.helmetStripe * dim, cover(std::max(circle(k - Vec2(0, 0.15f), 0.055f), std::abs(k.x) - 0.012f)));
    over(Vec3(0.4f), cover(segment(k, {0.1f, 0.045f}, {0.12f, 0.075f}, 0.01f)));  // exhaust
    return Color{c.x, c.y, c.z, 1};
  });
}

Image draw(const std::string& shape) {
  SpriteLook look;
  if (shape == "coin") look.tint = {1.0f, 0.8f, 0.2f};
  return rasterise(gameShapes().at(shape), look);
}

}  // namespace

void registerSprites(AssetRegistry& registry) {
  for (const auto& [name, shape] : gameShapes()) registry.addSprite(name, [n = name] { return draw(n); });
  for (const auto& [name, shape] : kAliases) registry.addSprite(name, [s = std::string(shape)] { return draw(s); });
  // The engine's own pictures under the names the game gives them.
  registry.addSprite("glow", shapes::soft);
  registry.addSprite("fill", shapes::bar);
  registry.addSprite("tilt_knob", shapes::knob);
  // "intro0".."intro2" in the first livery; "intro0_1" is picture 0 in livery 1, and so on.
  for (int n = 0; n < 3; ++n) {
    registry.addSprite("intro" + std::to_string(n), [n] { return introPicture(n, 0); });
    for (int k = 0; k < kart_paint::kVariants; ++k)
      registry.addSprite("intro" + std::to_string(n) + "_" + std::to_string(k), [n, k] { return introPicture(n, k); });
  }
  registry.addSprite("logo", logoPicture);
}

}  // namespace kart
