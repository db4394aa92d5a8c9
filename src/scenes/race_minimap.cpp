#include "scenes/race_minimap.h"

#include <algorithm>
#include <cmath>

#include "level/minimap.h"
#include "platform/procedural/asset_registry.h"
#include "platform/procedural/paint.h"
#include "platform/ui/ui_builder.h"
#include "race/checkpoints_controller.h"
#include "scenes/race_track.h"

namespace kart::race_scene {

namespace {

constexpr float kMapWidth = 160;  // canvas units
constexpr int kPicture = 320;     // texels across: sharp at the map's size on a 4K screen

struct Frame {
  Vec2 centre{0.0f};
  Vec2 size{1.0f};  // world units
  float height() const { return kMapWidth * size.y / size.x; }  // the map's, in canvas units
  int texelsHigh() const { return static_cast<int>(std::lround(kPicture * size.y / size.x)); }
};

// The rectangle round the course, with a margin for the outline's width.
Frame frameOfCourse() {
  Vec2 lo(1e30f), hi(-1e30f);
  for (const Vec3& p : race_track::centreLine().points()) lo = glm::min(lo, Vec2(p.x, p.z)), hi = glm::max(hi, Vec2(p.x, p.z));
  const float margin = 0.06f * std::max(hi.x - lo.x, hi.y - lo.y);
  return {(lo + hi) * 0.5f, hi - lo + Vec2(2 * margin)};
}

// The road as a light band in a dark rim, the start line across it in black and white.
Image coursePicture() {
  const Frame f = frameOfCourse();
  const auto& pts = race_track::centreLine().points();
  std::vector<Vec2> line;
  for (std::size_t i = 0; i < pts.size(); i += 3) line.emplace_back(pts[i].x, pts[i].z);
  const float texel = f.size.x / kPicture;
  const int high = f.texelsHigh();
  const race_track::Pose start = race_track::centreLine().at(0.0f);
  return paintImage(kPicture, high, [&](int x, int y) {
    const Vec2 p = f.centre + Vec2((static_cast<float>(x) + 0.5f) / kPicture - 0.5f,
                                   0.5f - (static_cast<float>(y) + 0.5f) / static_cast<float>(high)) * f.size;
    float d = 1e30f;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const Vec2 a = line[i], b = line[(i + 1) % line.size()], ab = b - a;
      const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
      d = std::min(d, glm::length(p - (a + ab * t)));
    }
    const float px = d / texel;  // distance in texels
    const float road = std::clamp(3.6f - px, 0.0f, 1.0f), rim = std::clamp(6.0f - px, 0.0f, 1.0f);
    Vec3 c = glm::mix(Vec3(0.05f, 0.06f, 0.1f), Vec3(0.92f, 0.94f, 0.97f), road);
    // The start line: a short bar across the road, chequered.
    const Vec2 rel = p - Vec2(start.position.x, start.position.z);
    const float along = glm::dot(rel, Vec2(start.forward.x, start.forward.z)), across = glm::dot(rel, Vec2(start.right.x, start.right.z));
    if (std::abs(along) < 2.5f * texel && std::abs(across) < 7 * texel)
      c = (static_cast<int>(std::floor(across / (2.4f * texel))) + static_cast<int>(along > 0)) % 2 ? Vec3(0.05f) : Vec3(1.0f);
    return Color{c.x, c.y, c.z, 0.9f * rim};
  });
}

}  // namespace

void buildMinimap(SceneBuild& build, RaceParts& parts) {
  (void)build;
  AssetRegistry::shared().addSprite("minimap_course", coursePicture);
  // On a wide screen: left of the kit and force-field buttons and of the notices beside them (the
  // kit's answer, the field's countdown), under the checkpoint hint and above the pedals, over
  // the landscape beside the road. On a narrower one that is where the kart is drawn: a little
  // smaller, right of the steering button, between the "+1" under the coins and the arrows, over
  // the road's left side. On a tall
  // one: under the lap count and the pause button, over the sky. On the HUD buttons' layer,
  // under the panels.
  const Frame f = frameOfCourse();
  const Vec2 size = Vec2(kMapWidth, f.height()) + Vec2(14);
  const std::vector<Minimap::Place> places = {{1.6f, {1, 0.5f}, {-270 - kMapWidth * 0.5f, -68}},
                                               {1.0f, {0, 0.5f}, {128 + size.x * 0.85f * 0.5f, 30}, 0.85f},
                                               {0.0f, {1, 1}, {-12 - size.x * 0.5f, -100 - size.y * 0.5f}}};
  SceneObject& map = ui::rect(*parts.levelHud, {.name = "Minimap", .anchor = places[0].anchor, .position = places[0].position, .size = size});
  ui::image(map, {.sprite = "panel", .color = {0.04f, 0.05f, 0.08f, 0.45f}, .raycastTarget = false});
  ui::imageRect(map, {.name = "Course", .size = {kMapWidth, f.height()}}, {.sprite = "minimap_course", .raycastTarget = false});
  SceneObject& next = ui::rect(map, {.name = "NextCheckpoint", .size = {18, 18}});
  ui::image(next, {.sprite = "circle", .color = {1, 0.3f, 0.1f, 1}, .raycastTarget = false});
  SceneObject& arrow = ui::rect(map, {.name = "KartArrow", .size = {22, 22}});
  ui::image(arrow, {.sprite = "arrow_up", .color = {1, 0.85f, 0.1f, 1}, .raycastTarget = false});

  auto& minimap = map.addComponent<Minimap>();
  minimap.worldCentre = f.centre;
  minimap.worldWidth = f.size.x;
  minimap.mapWidth = kMapWidth;
  minimap.places = places;
  minimap.kart = parts.kart;
  minimap.kartArrow = &arrow;
  minimap.nextMarker = &next;
  for (const Ref<SceneObject>& cp : parts.checkpointsController->points) minimap.checkpoints.push_back(cp);
}

}  // namespace kart::race_scene
