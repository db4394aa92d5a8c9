/*
 * Turns a name into a finished picture in two steps: shapeOf() reduces the name to a shape key
 * through the ordered keyword table, and make() looks that key up in a table of distance functions
 * and samples the function once per texel. The distance becomes alpha and the shade becomes grey,
 * or gold for coins. Two results bypass the shape table: intro keys go to introPicture(), which
 * paints opaque colour, and an empty key gives the checker. The two tables must agree, since a key
 * that the keywords name and shapes() lacks makes the lookup throw. Both are local statics, built
 * on first use and only read afterwards.
 */
#include "platform/procedural/procedural_sprites.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/core/math.h"

namespace kart {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Signed distances in the sprite's [-1, 1] square, y up; negative inside.
float circle(Vec2 p, float r) { return glm::length(p) - r; }
// q is measured from the corner of a box shrunk by the radius. The length term is the distance
// outside that box, the min term the negative depth inside it, and subtracting the radius grows it
// back with round corners. For p = (0.9, 0), half = (0.5, 0.95), radius 0.18: q = (0.58, -0.77),
// so 0.58 - 0.18 = 0.4, which is 0.9 - 0.5. Keep the radius at or below the smaller half extent,
// or the shape falls short of its stated size.
float box(Vec2 p, Vec2 half, float radius) {
  Vec2 q = glm::abs(p) - half + Vec2(radius);
  return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
// The clamped h picks the nearest point between the two ends, which makes the ends round. The
// width is a radius, so the stroke is twice as thick. The ends must differ, because h divides by
// the squared length.
float segment(Vec2 p, Vec2 a, Vec2 b, float width) {
  Vec2 pa = p - a, ba = b - a;
  float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - width;
}
float triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  // Exact distance to a triangle (either winding).
  Vec2 e0 = b - a, e1 = c - b, e2 = a - c, v0 = p - a, v1 = p - b, v2 = p - c;
  // Each pq runs from the nearest point on one edge to p; the clamp keeps that point between the
  // edge's corners.
  Vec2 pq0 = v0 - e0 * std::clamp(glm::dot(v0, e0) / glm::dot(e0, e0), 0.0f, 1.0f);
  Vec2 pq1 = v1 - e1 * std::clamp(glm::dot(v1, e1) / glm::dot(e1, e1), 0.0f, 1.0f);
  Vec2 pq2 = v2 - e2 * std::clamp(glm::dot(v2, e2) / glm::dot(e2, e2), 0.0f, 1.0f);
  // The sign of the winding, so that the side tests below come out positive inside whichever way
  // the corners run.
  float s = (e0.x * e2.y - e0.y * e2.x) > 0 ? 1.0f : -1.0f;
  // The two components are minimised separately: x ends as the smallest squared distance to an
  // edge, y as the smallest side test. y is positive only if p is on the inner side of all three
  // edges.
  Vec2 d = glm::min(glm::min(Vec2(glm::dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                             Vec2(glm::dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                    Vec2(glm::dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
  return -std::sqrt(d.x) * (d.y > 0 ? 1.0f : -1.0f);
}

// A shape: distance and brightness (1 = white) at a point.
struct Sample {
  // In units of the sprite's square, where the full width is 2; it decides the alpha.
  float d;
  // Scales the colour only, so a dark detail stays as opaque as its surroundings.
  float shade = 1;
};
using Shape = std::function<Sample(Vec2)>;

// Points up. The shaft reaches y = 0.15 and the head starts at 0.1, and this overlap keeps a
// half-covered line from showing at the joint. The other directions come from flipping or swapping
// the point's axes before the call: arrow_left at (-0.9, 0) asks for (0, 0.9), the tip.
float arrowShape(Vec2 p) {
  float head = triangle(p, Vec2(-0.8f, 0.1f), Vec2(0.8f, 0.1f), Vec2(0, 0.9f));
  float shaft = box(p - Vec2(0, -0.35f), Vec2(0.3f, 0.5f), 0.08f);
  return std::min(head, shaft);
}

float starShape(Vec2 p, float outer, float inner) {
  float best = 1e9f;
  for (int i = 0; i < 5; ++i) {
    // The first tip points straight up (90 degrees) and the others follow every 72. The inner
    // corners lie 36 degrees to either side, so for i = 0 they are at 126 and 54.
    float a0 = kPi / 2 + static_cast<float>(i) * 2 * kPi / 5;
    Vec2 tip(std::cos(a0) * outer, std::sin(a0) * outer);
    Vec2 l(std::cos(a0 + kPi / 5) * inner, std::sin(a0 + kPi / 5) * inner);
    Vec2 r(std::cos(a0 - kPi / 5) * inner, std::sin(a0 - kPi / 5) * inner);
    best = std::min({best, triangle(p, tip, l, Vec2(0)), triangle(p, tip, r, Vec2(0))});
  }
  return best;
}

// Shapes are combined by arithmetic on distances: min joins two, max keeps their overlap, max with
// a negated distance cuts a hole, and abs(d) - t leaves an outline reaching t to each side. A new
// entry is reachable from make() only if shapeOf() can return its key.
const std::map<std::string, Shape>& shapes() {
  static const std::map<std::string, Shape> s = {
      {"white", [](Vec2 p) { return Sample{box(p, Vec2(1.0f), 0.0f) - 0.02f}; }},
      {"circle", [](Vec2 p) { return Sample{circle(p, 0.96f)}; }},
      {"ring", [](Vec2 p) { return Sample{std::abs(circle(p, 0.8f)) - 0.14f}; }},
      {"knob", [](Vec2 p) { return Sample{circle(p, 0.92f), glm::length(p) < 0.75f ? 1.0f : 0.8f}; }},
      {"soft", [](Vec2 p) { return Sample{glm::length(p) * 1.2f - 0.9f}; }},  // wide, soft edge
      {"pedal",
       [](Vec2 p) {
         // fmod keeps the sign of its first argument, so the 2 is added to keep it positive over
         // the whole square. Grooves 0.08 high then repeat every 0.3.
         float groove = std::fmod(p.y + 2.0f, 0.3f) < 0.08f && std::abs(p.x) < 0.45f ? 0.7f : 1.0f;
         return Sample{box(p, Vec2(0.62f, 0.95f), 0.22f), groove};
       }},
      // The accelerator: a tall, narrow plate with lengthwise ribs and a darker rim.
      {"accelerator",
       [](Vec2 p) {
         float d = box(p, Vec2(0.5f, 0.95f), 0.18f);
         // Ribs begin at x = -0.25, 0 and 0.25; the limit of 0.32 trims the last one.
         bool rib = std::fmod(p.x + 2.0f, 0.25f) < 0.09f && std::abs(p.x) < 0.32f && std::abs(p.y) < 0.75f;
         // The rim is tested first, so a rib cannot brighten it.
         return Sample{d, d > -0.1f ? 0.55f : rib ? 0.72f : 1.0f};
       }},
      // The brake: a wide, squat pad low in its square with a grid of studs and a darker rim.
      {"brake",
       [](Vec2 p) {
         Vec2 q = p - Vec2(0, -0.3f);
         float d = box(q, Vec2(0.92f, 0.62f), 0.3f);
         // 2.1 is seven cells of 0.3, so it keeps fmod's argument positive without shifting the
         // grid. Subtracting 0.15 puts each cell's origin at its middle: q.x = 0.15 gives 2.25,
         // remainder 0.15, hence 0, the centre of a stud.
         Vec2 cell(std::fmod(q.x + 2.1f, 0.3f) - 0.15f, std::fmod(q.y + 2.1f, 0.3f) - 0.15f);
         bool stud = circle(cell, 0.07f) < 0 && std::abs(q.x) < 0.65f && std::abs(q.y) < 0.4f;
         return Sample{d, d > -0.1f ? 0.55f : stud ? 0.7f : 1.0f};
       }},
      {"arrow_up", [](Vec2 p) { return Sample{arrowShape(p)}; }},
      {"arrow_down", [](Vec2 p) { return Sample{arrowShape(Vec2(p.x, -p.y))}; }},
      {"arrow_left", [](Vec2 p) { return Sample{arrowShape(Vec2(-p.y, -p.x))}; }},
      {"arrow_right", [](Vec2 p) { return Sample{arrowShape(Vec2(p.y, p.x))}; }},
      {"bar", [](Vec2 p) { return Sample{box(p, Vec2(0.98f, 0.9f), 0.5f)}; }},
      {"panel",
       [](Vec2 p) {
         // The outer 0.06 keeps full brightness and the inside drops to 0.82, which leaves a
         // lighter rim under any tint.
         float outer = box(p, Vec2(0.98f), 0.2f);
         return Sample{outer, outer > -0.06f ? 1.0f : 0.82f};
       }},
      {"button",
       [](Vec2 p) {
         float d = box(p, Vec2(0.98f, 0.9f), 0.35f);
         return Sample{d, p.y > 0.2f ? 1.0f : 0.88f};
       }},
      {"coin",
       [](Vec2 p) {
         float r = glm::length(p);
         // The darker band lies between radius 0.64 and 0.76 and changes the shade alone.
         return Sample{circle(p, 0.95f), std::abs(r - 0.7f) < 0.06f ? 0.7f : 1.0f};
       }},
      {"heart",
       [](Vec2 p) {
         float lobes = std::min(circle(p - Vec2(-0.4f, 0.3f), 0.45f), circle(p - Vec2(0.4f, 0.3f), 0.45f));
         // The triangle's top edge at y = 0.15 runs through both lobes, which cover it where they
         // meet at x = 0.
         float tip = triangle(p, Vec2(-0.83f, 0.15f), Vec2(0.83f, 0.15f), Vec2(0, -0.85f));
         return Sample{std::min(lobes, tip)};
       }},
      {"fuel",
       [](Vec2 p) {
         float body = box(p - Vec2(0, -0.15f), Vec2(0.6f, 0.75f), 0.15f);
         float spout = segment(p, Vec2(0.35f, 0.6f), Vec2(0.7f, 0.9f), 0.1f);
         float window = box(p - Vec2(0, -0.15f), Vec2(0.3f, 0.35f), 0.05f);
         // The window is not part of the distance, so it is a darker area of the body and not a
         // hole.
         return Sample{std::min(body, spout), window < 0 ? 0.6f : 1.0f};
       }},
      {"star", [](Vec2 p) { return Sample{starShape(p, 0.98f, 0.42f)}; }},
      {"lock",
       [](Vec2 p) {
         float body = box(p - Vec2(0, -0.35f), Vec2(0.65f, 0.55f), 0.12f);
         // A ring from radius 0.3 to 0.54, of which max keeps the part above y = 0.1. The body's
         // top is at 0.2, so the legs of the shackle end hidden inside it.
         float shackle = std::max(std::abs(circle(p - Vec2(0, 0.25f), 0.42f)) - 0.12f, -p.y + 0.1f);
         return Sample{std::min(body, shackle)};
       }},
      {"check",
       [](Vec2 p) {
         // Both strokes share the point (-0.2, -0.55), where their round ends form the corner.
         return Sample{std::min(segment(p, Vec2(-0.7f, 0.0f), Vec2(-0.2f, -0.55f), 0.16f),
                                segment(p, Vec2(-0.2f, -0.55f), Vec2(0.75f, 0.6f), 0.16f))};
       }},
      {"checkbox", [](Vec2 p) { return Sample{std::abs(box(p, Vec2(0.85f), 0.15f)) - 0.1f}; }},
      {"cross",
       [](Vec2 p) {
         return Sample{std::min(segment(p, Vec2(-0.7f), Vec2(0.7f), 0.17f),
                                segment(p, Vec2(-0.7f, 0.7f), Vec2(0.7f, -0.7f), 0.17f))};
       }},
      {"gear",
       [](Vec2 p) {
         float a = std::atan2(p.y, p.x);
         // cos(8a) is positive in eight sectors, and there the radius steps from 0.72 to 0.9.
         float teeth = glm::length(p) - (0.72f + 0.18f * (std::cos(a * 8) > 0 ? 1.0f : 0.0f));
         // Cuts the axle hole: inside radius 0.3 the negated circle is positive and wins the max.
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
         // Checks are 0.25 wide. Adding 1 keeps both indices from going negative, so the remainder
         // is 0 or 1. At (0.1, 0.5) they are 4 and 6, an even sum and light; at (0.3, 0.5) they
         // are 5 and 6, odd and dark.
         bool dark = (static_cast<int>(std::floor((p.x + 1) * 4)) + static_cast<int>(std::floor((p.y + 1) * 4))) % 2;
         return Sample{std::min(pole, cloth), cloth < 0 && dark ? 0.25f : 1.0f};
       }},
      {"trophy",
       [](Vec2 p) {
         // The second term slices the circle off at y = 0.75, giving the cup a flat rim.
         float cup = std::max(circle(p - Vec2(0, 0.35f), 0.6f), p.y - 0.75f);
         float stem = box(p - Vec2(0, -0.35f), Vec2(0.12f, 0.3f), 0.02f);
         float base = box(p - Vec2(0, -0.8f), Vec2(0.5f, 0.12f), 0.04f);
         float handles = std::abs(circle(p - Vec2(0, 0.45f), 0.75f)) - 0.08f;
         return Sample{std::min({cup, stem, base, std::max(handles, -p.y + 0.1f)})};
       }},
      {"energy",
       [](Vec2 p) {
         // The second triangle is the first turned by half a circle about the origin; they overlap
         // between y = -0.1 and 0.1.
         return Sample{std::min(triangle(p, Vec2(0.2f, 0.95f), Vec2(-0.55f, -0.1f), Vec2(0.15f, -0.1f)),
                                triangle(p, Vec2(-0.2f, -0.95f), Vec2(0.55f, 0.1f), Vec2(-0.15f, 0.1f)))};
       }},
      {"home",
       [](Vec2 p) {
         float roof = triangle(p, Vec2(-0.95f, 0.1f), Vec2(0.95f, 0.1f), Vec2(0, 0.9f));
         float walls = box(p - Vec2(0, -0.4f), Vec2(0.6f, 0.5f), 0.02f);
         float door = box(p - Vec2(0, -0.6f), Vec2(0.16f, 0.3f), 0.02f);
         // The door is cut out of the joined roof and walls, so it is transparent. It reaches down
         // to y = -0.9, level with the bottom of the walls.
         return Sample{std::max(std::min(roof, walls), -door)};
       }},
      {"sound",
       [](Vec2 p) {
         float cone = std::min(box(p - Vec2(-0.6f, 0), Vec2(0.2f, 0.25f), 0.02f),
                               triangle(p, Vec2(-0.5f, 0.0f), Vec2(0.0f, 0.65f), Vec2(0.0f, -0.65f)));
         // A ring around the origin, kept only where x is above 0.15, so that the wave stands to
         // the right of the cone.
         float waves = std::max(std::abs(circle(p - Vec2(0.0f, 0), 0.55f)) - 0.07f, -p.x + 0.15f);
         float waves2 = std::max(std::abs(circle(p - Vec2(0.0f, 0), 0.85f)) - 0.07f, -p.x + 0.3f);
         return Sample{std::min({cone, waves, waves2})};
       }},
      {"tyre",
       [](Vec2 p) {
         // A wheel face on: dark tyre with tread blocks, the rim in the set's colour with five
         // spoke openings, a darker hub.
         const float r = glm::length(p), a = std::atan2(p.y, p.x);
         // The tests below run from the outside inwards and each may overwrite the shade before
         // it, so their order matters. What none of them touches stays rubber at 0.32.
         float shade = 0.32f;
         if (r > 0.8f && std::cos(a * 16) > 0.5f) shade = 0.18f;
         // Spokes lie where cos(5a) is near 1, and the openings are the five sectors between them,
         // limited to radius 0.2 to 0.48. The rest of the rim has shade 1 and takes the full tint.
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
         // Starts far outside so that the first part always replaces the distance.
         Sample out{1e9f, 1.0f};
         for (const auto& [d, shade] : parts) {
           out.d = std::min(out.d, d);
           // The last part containing the point wins, whatever its depth. At the rear hub's centre
           // the tyre sets 0.22 and the hub then sets 0.8, while the distance stays at the tyre's
           // -0.3. Moving a row therefore changes what is drawn in front.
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

// Keywords in matching order: the first one found in the name decides the shape.
const std::vector<std::pair<std::string, std::string>>& keywords() {
  // Words match anywhere in a name, so a word must come before any shorter word it contains:
  // "checkbox" before "check", "background" before "round". Each second entry must be a key of
  // shapes(), except "arrow", which shapeOf() completes with a direction.
  static const std::vector<std::pair<std::string, std::string>> k = {
      {"checkbox", "checkbox"}, {"toggle", "checkbox"}, {"check", "check"}, {"ring", "ring"},
      {"knob", "knob"}, {"handle", "knob"}, {"soft", "soft"}, {"glow", "soft"}, {"shadow", "soft"},
      {"particle", "soft"}, {"accelerator", "accelerator"}, {"throttle", "accelerator"}, {"brake", "brake"},
      {"pedal", "pedal"}, {"arrow", "arrow"}, {"progress", "bar"}, {"slider", "bar"},
      {"bar", "bar"}, {"fill", "bar"}, {"panel", "panel"}, {"window", "panel"}, {"frame", "panel"},
      {"background", "panel"}, {"popup", "panel"}, {"dialog", "panel"}, {"circle", "circle"}, {"round", "circle"}, {"dot", "circle"}, {"button", "button"}, {"btn", "button"},
      {"coin", "coin"}, {"money", "coin"}, {"heart", "heart"}, {"health", "heart"}, {"life", "heart"},
      {"fuel", "fuel"}, {"gas", "fuel"}, {"petrol", "fuel"}, {"star", "star"}, {"lock", "lock"},
      {"close", "cross"}, {"cross", "cross"}, {"gear", "gear"}, {"settings", "gear"}, {"options", "gear"},
      {"play", "play"}, {"start", "play"}, {"pause", "pause"}, {"flag", "flag"}, {"finish", "flag"},
      {"trophy", "trophy"}, {"cup", "trophy"}, {"achievement", "trophy"}, {"energy", "energy"},
      {"lightning", "energy"}, {"bolt", "energy"}, {"home", "home"}, {"menu", "home"}, {"sound", "sound"},
      {"music", "sound"}, {"audio", "sound"}, {"speaker", "sound"}, {"shop", "cart"}, {"cart", "cart"}, {"kart", "kart"}, {"tyre", "tyre"},
      {"store", "cart"}, {"white", "white"},
      {"square", "white"}, {"rect", "white"}, {"pixel", "white"},
  };
  return k;
}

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
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Texel centres as fractions of the picture, with v growing downwards, unlike y in the
      // shapes above.
      float u = (static_cast<float>(x) + 0.5f) / w, v = (static_cast<float>(y) + 0.5f) / h;
      Vec3 c;
      if (v < horizon) {
        c = glm::mix(l.skyTop, l.skyLow, v / horizon);
        // The factor 16 / 9 turns a width fraction into height units so that the disc is round. It
        // is evaluated from the left in floating point; bracketing 16 / 9 would make it an integer
        // division giving 1.
        if (n == 0 && circle(Vec2((u - 0.7f) * 16 / 9, v - 0.35f), 0.12f) < 0) c = {1.0f, 0.9f, 0.4f};
        if (n == 1 && v > 0.08f && v < 0.16f)
          c = (static_cast<int>(u * 32) + static_cast<int>(v * 50)) % 2 ? Vec3(0.05f) : Vec3(0.95f);
        if (n == 2 && circle(Vec2((u - 0.25f) * 16 / 9, v - 0.15f), 0.07f) < 0) c = {0.95f, 0.95f, 0.85f};
        // Noise with a fixed seed puts the stars in the same places every time. Values above 0.995
        // are rare, so they stay sparse.
        if (n == 2 && hashNoise(x, y, 7) > 0.995f) c = {1, 1, 1};
      } else {
        float depth = (v - horizon) / (1 - horizon);  // 0 at the horizon, 1 at the bottom edge
        // The road's half width grows from 0.03 at the horizon to 0.45 at the bottom edge, which
        // gives the perspective.
        float half = 0.03f + 0.42f * depth;
        c = l.ground * (0.7f + 0.3f * depth);
        if (std::abs(u - 0.5f) < half) {
          c = Vec3(0.25f + 0.1f * depth);
          // The reciprocal changes fast near the horizon, so dashes get shorter with distance; the
          // 0.05 keeps it finite at depth 0. Depth 0.75 gives 1.25, fraction 0.25, a dash; depth
          // 0.5 gives about 1.82, a gap.
          bool dash = std::fmod(1.0f / (depth + 0.05f), 1.0f) < 0.5f;
          if (std::abs(u - 0.5f) < 0.012f * (0.3f + depth) && dash) c = Vec3(0.95f);
        }
      }
      // The kart is tested last and so covers the road. Its offsets are in height units and y
      // points down: the part at -0.07 sits above the body, the wheels at +0.07 below.
      Vec2 k((u - 0.5f) * 16 / 9, v - 0.8f);
      if (box(k, Vec2(0.2f, 0.06f), 0.04f) < 0) c = l.kart;
      if (box(k - Vec2(0, -0.07f), Vec2(0.08f, 0.04f), 0.03f) < 0) c = l.kart * 0.7f;
      if (circle(k - Vec2(-0.17f, 0.07f), 0.05f) < 0 || circle(k - Vec2(0.17f, 0.07f), 0.05f) < 0) c = Vec3(0.05f);
      img.set(x, y, c.x, c.y, c.z, 1);
    }
  return img;
}

}  // namespace

std::string ProceduralSprites::shapeOf(const std::string& name) {
  std::string lower(name);
  // The unsigned char parameter matters: tolower() is undefined for negative values, which a plain
  // char can hold for bytes outside ASCII.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower.empty()) return "white";
  if (lower.find("intro") != std::string::npos) {
    // The digit may stand anywhere in the name, even before "intro". "intro12" gives intro1, and
    // "intro3" has none of the three digits and gives intro0.
    std::size_t digit = lower.find_first_of("012");
    return "intro" + std::string(1, digit == std::string::npos ? '0' : lower[digit]);
  }
  for (const auto& [word, shape] : keywords()) {
    if (lower.find(word) == std::string::npos) continue;
    if (shape != "arrow") return shape;
    // Directions are tried in a fixed order, so a name with both "left" and "right" points left.
    if (lower.find("left") != std::string::npos) return "arrow_left";
    if (lower.find("right") != std::string::npos) return "arrow_right";
    if (lower.find("down") != std::string::npos) return "arrow_down";
    return "arrow_up";
  }
  return "";
}

Image ProceduralSprites::make(const std::string& name, bool* fallback) {
  std::string shape = shapeOf(name);
  // Written for known names too, so the caller need not initialise it.
  if (fallback) *fallback = shape.empty();
  if (shape.empty()) {
    Image img(32, 32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) ((x / 8 + y / 8) % 2) ? img.set(x, y, 1, 0, 1) : img.set(x, y, 0.1f, 0, 0.1f);
    return img;
  }
  // The key is "intro" plus one digit, so index 5 is that digit.
  if (shape.starts_with("intro")) return introPicture(shape[5] - '0');
  const Shape& fn = shapes().at(shape);
  bool wide = shape == "bar";
  // The shape's square is stretched over the whole picture, so the bar comes out four times as
  // wide as it is high.
  int w = wide ? 256 : 128, h = wide ? 64 : 128;
  bool gold = shape == "coin";
  float soft = shape == "soft" ? 0.5f : 0.0f;
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Samples at texel centres. Row 0 is the top, hence the flipped y: with 128 rows it lies at
      // about 0.992.
      Vec2 p((static_cast<float>(x) + 0.5f) / static_cast<float>(w) * 2 - 1,
             1 - (static_cast<float>(y) + 0.5f) / static_cast<float>(h) * 2);
      Sample s = fn(p);
      // One texel on the shorter side in shape units: 2 / 128 = 0.0156, or 2 / 64 = 0.031 for the
      // bar.
      float pixel = 2.0f / static_cast<float>(std::min(w, h));
      // A hard edge fades over one such texel, centred on the outline: alpha is 0.5 at distance 0
      // and 1 from half a texel inside. The soft spot fades only inwards: it is opaque up to
      // radius 0.33, where the distance is -0.5, and clear from 0.75, where it reaches 0.
      float alpha = soft > 0 ? std::clamp(-s.d / soft, 0.0f, 1.0f) : std::clamp(0.5f - s.d / pixel, 0.0f, 1.0f);
      if (gold) img.set(x, y, 1.0f * s.shade, 0.8f * s.shade, 0.2f * s.shade, alpha);
      else img.set(x, y, s.shade, s.shade, s.shade, alpha);
    }
  return img;
}

}  // namespace kart
