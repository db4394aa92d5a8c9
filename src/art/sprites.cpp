#include "art/game_art.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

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
      {"fuel",
       [](Vec2 p) {
         float body = box(p - Vec2(0, -0.15f), Vec2(0.6f, 0.75f), 0.15f);
         float spout = segment(p, Vec2(0.35f, 0.6f), Vec2(0.7f, 0.9f), 0.1f);
         float window = box(p - Vec2(0, -0.15f), Vec2(0.3f, 0.35f), 0.05f);
         return Sample{std::min(body, spout), window < 0 ? 0.6f : 1.0f};
       }},
      {"star", [](Vec2 p) { return Sample{starShape(p, 0.98f, 0.42f)}; }},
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
    {"frame", "panel"}, {"music", "sound"}, {"camera_dot", "circle"}, {"arrows_right", "arrow_right"},
    {"accelerator_pedal", "accelerator"}, {"brake_pedal", "brake"},
};

// The loading screen's three pictures: a road running to the horizon with a kart on it, at
// dusk with the sun (0), by day under a finish banner (1) and at night under the moon (2).
Image introPicture(int n) {
  struct Look {
    Vec3 skyTop, skyLow, ground, kart;
  };
  const Look looks[3] = {{{0.35f, 0.2f, 0.5f}, {1.0f, 0.6f, 0.3f}, {0.3f, 0.35f, 0.2f}, {0.9f, 0.2f, 0.15f}},
                         {{0.25f, 0.5f, 0.95f}, {0.7f, 0.85f, 1.0f}, {0.3f, 0.65f, 0.25f}, {0.15f, 0.4f, 0.9f}},
                         {{0.02f, 0.03f, 0.12f}, {0.1f, 0.15f, 0.35f}, {0.08f, 0.15f, 0.1f}, {0.95f, 0.8f, 0.1f}}};
  const Look& l = looks[n];
  const int w = 256, h = 144;
  const float horizon = 0.45f;  // of the height, from the top
  return paintImage(w, h, [&](int x, int y) {
      float u = (static_cast<float>(x) + 0.5f) / w, v = (static_cast<float>(y) + 0.5f) / h;
      Vec3 c;
      if (v < horizon) {
        c = glm::mix(l.skyTop, l.skyLow, v / horizon);
        if (n == 0 && circle(Vec2((u - 0.7f) * 16 / 9, v - 0.35f), 0.12f) < 0) c = {1.0f, 0.9f, 0.4f};
        if (n == 1 && v > 0.08f && v < 0.16f)
          c = (static_cast<int>(u * 32) + static_cast<int>(v * 50)) % 2 ? Vec3(0.05f) : Vec3(0.95f);
        if (n == 2 && circle(Vec2((u - 0.25f) * 16 / 9, v - 0.15f), 0.07f) < 0) c = {0.95f, 0.95f, 0.85f};
        if (n == 2 && hashNoise(x, y, 7) > 0.995f) c = {1, 1, 1};
      } else {
        float depth = (v - horizon) / (1 - horizon);  // 0 at the horizon, 1 at the bottom edge
        float half = 0.03f + 0.42f * depth;
        c = l.ground * (0.7f + 0.3f * depth);
        if (std::abs(u - 0.5f) < half) {
          c = Vec3(0.25f + 0.1f * depth);
          bool dash = std::fmod(1.0f / (depth + 0.05f), 1.0f) < 0.5f;
          if (std::abs(u - 0.5f) < 0.012f * (0.3f + depth) && dash) c = Vec3(0.95f);
        }
      }
      Vec2 k((u - 0.5f) * 16 / 9, v - 0.8f);
      if (box(k, Vec2(0.2f, 0.06f), 0.04f) < 0) c = l.kart;
      if (box(k - Vec2(0, -0.07f), Vec2(0.08f, 0.04f), 0.03f) < 0) c = l.kart * 0.7f;
      if (circle(k - Vec2(-0.17f, 0.07f), 0.05f) < 0 || circle(k - Vec2(0.17f, 0.07f), 0.05f) < 0) c = Vec3(0.05f);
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
  for (const auto& [name, shape] : gameShapes()) registry.addSprite(name, [name] { return draw(name); });
  for (const auto& [name, shape] : kAliases) registry.addSprite(name, [s = std::string(shape)] { return draw(s); });
  // The engine's own pictures under the names the game gives them.
  registry.addSprite("glow", shapes::soft);
  registry.addSprite("fill", shapes::bar);
  registry.addSprite("tilt_knob", shapes::knob);
  for (int n = 0; n < 3; ++n) registry.addSprite("intro" + std::to_string(n), [n] { return introPicture(n); });
}

}  // namespace kart
