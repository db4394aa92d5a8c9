/*
 * Each frame chooses the map's placement for the screen's shape, then moves the kart's arrow and
 * the next checkpoint's marker to their map positions. Both markers go through toMap and so share
 * one scale.
 */
#include "level/minimap.h"

#include <cmath>

#include "platform/core/device.h"
#include "platform/core/world.h"
#include "platform/ui/ui_rect.h"

namespace kart {

void Minimap::awake() { race_ = Ref<RaceState>(&RaceState::of(*this)); }

// Height is dropped. With a centre of (100, 50), a world width of 400 and a map width of 200,
// world x 300, z 50 lands at (100, 0).
Vec2 Minimap::toMap(Vec3 p) const { return (Vec2(p.x, p.z) - worldCentre) * (mapWidth / worldWidth); }

void Minimap::update() {
  const Device& d = world().device();
  const float aspect = d.screenHeight > 0 ? static_cast<float>(d.screenWidth) / static_cast<float>(d.screenHeight) : 16.0f / 9;
  for (const Place& place : places) {
    // The first fit wins, so an entry for narrow screens placed early would also take the wide
    // ones. If none fits, the placement stays as it was.
    if (aspect < place.fromAspect) continue;
    if (auto* r = object().getComponent<UiRect>()) {
      r->anchorMin = r->anchorMax = place.anchor;
      r->anchoredPosition = place.position;
    }
    transform().setLocalScale(Vec3(place.scale, place.scale, 1));
    break;
  }
  auto placeOn = [this](SceneObject* marker, Vec3 at) {
    if (!marker) return;
    if (auto* r = marker->getComponent<UiRect>()) r->anchoredPosition = toMap(at);
  };
  if (SceneObject* k = kart.get()) {
    placeOn(kartArrow.get(), k->transform().position());
    // Facing +x gives atan2(1, 0), 90 degrees, negated to -90 so that the arrow points right.
    const Vec3 f = k->transform().forward();
    // Seen from above +x is to the right of +z, and a UI element turns anticlockwise.
    if (SceneObject* arrow = kartArrow.get())
      arrow->transform().setLocalRotation(eulerDegrees(0, 0, -glm::degrees(std::atan2(f.x, f.z))));
  }
  if (RaceState* rs = race_.get(); rs && !checkpoints.empty()) {
    // Wraps round the lap: with 8 checkpoints, 7 is followed by 0.
    const std::size_t next = (static_cast<std::size_t>(rs->actingCheckpoint) + 1) % checkpoints.size();
    if (SceneObject* cp = checkpoints[next].get()) placeOn(nextMarker.get(), cp->transform().position());
  }
}

}  // namespace kart
