#include "panels/color_selector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "saved/saved_plate.h"

namespace kart {

namespace {

constexpr float kTriangleZone = 0.2f;  // local radius: the triangle up to it, inclusive
constexpr float kRingZone = 0.3f;      // the ring up to it, exclusive
constexpr float kHueCornerY = 0.125f;
constexpr float kHandleRadius = 0.225f;
constexpr float kDegreesPerRadian = 57.3f;  // the picker's own factor, kept so hues match
constexpr float kMarkerScale = 3;            // the picker object's scale
constexpr float kMarkerHeight = 0.8f;        // the picker object's height
constexpr float kRayLength = 100;

}  // namespace

Color ColorSelector::hueForAngle(float radians) {
  float degrees = radians * kDegreesPerRadian;
  if (degrees < 0) degrees += 360;
  const float q = degrees / 60;
  const int k = std::clamp(static_cast<int>(q), 0, 5);
  const float f = q - static_cast<float>(k), e = 1 - f;
  switch (k) {
    case 0: return {1, f, 0, 1};
    case 1: return {e, 1, 0, 1};
    case 2: return {0, 1, f, 1};
    case 3: return {0, e, 1, 1};
    case 4: return {f, 0, 1, 1};
    default: return {1, 0, e, 1};
  }
}

std::string ColorSelector::hexCode(Color c) {
  auto byte = [](float x) { return static_cast<unsigned>(std::lround(std::clamp(x, 0.0f, 1.0f) * 255)); };
  char out[8];
  std::snprintf(out, sizeof out, "%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
  return out;
}

void ColorSelector::Barycentric(Vec2 point, float& outU, float& outV, float& outW) {
  const float px = point.x * 0.145f, py = point.y * -0.27f;
  const float d = py - px, s = px + py;
  outV = d * 15.3322f - s * 8.4816f;
  outW = s * 15.3322f - d * 8.4816f;
  outU = 1 - outV - outW;
}

Color ColorSelector::mixed() const {
  return {w + v * selectedColor.r, w + v * selectedColor.g, w + v * selectedColor.b, 1};
}

void ColorSelector::start() {
  const std::optional<Color> stored = saved::plateColor(store());
  ShowColor(stored ? Color{stored->r, stored->g, stored->b, 1} : Color{1, 1, 1, 1});
}

void ColorSelector::ShowColor(Color c) {
  c = {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f), 1};
  const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
  if (hi - lo > 1e-4f) {
    // The hue's angle as the ring measures it: degrees of the colour wheel over the picker's factor.
    const float span = hi - lo;
    float degrees = hi == c.r   ? 60 * std::fmod((c.g - c.b) / span + 6, 6.0f)
                    : hi == c.g ? 60 * ((c.b - c.r) / span + 2)
                                : 60 * ((c.r - c.g) / span + 4);
    if (degrees > 180) degrees -= 360;  // the ring's angles run from -pi to pi
    const float angle = degrees / kDegreesPerRadian;
    selectedColor = hueForAngle(angle);
    showHue();
    if (handle) handle->transform().setLocalPosition({std::sin(angle) * kHandleRadius, std::cos(angle) * kHandleRadius, 0});
  }
  // Shares of white (the darkest part) and black (what the brightest lacks); the point whose
  // weights these are inverts Barycentric's linear map.
  w = lo;
  u = 1 - hi;
  v = 1 - w - u;
  constexpr float a = 15.3322f, b = 8.4816f;
  const float det = a * a - b * b;
  const float d = (a * w + b * u) / det, s = (b * w + a * u) / det;
  const float px = (s - d) * 0.5f, py = (s + d) * 0.5f;
  innerDelta = {px / 0.145f, py / -0.27f + kHueCornerY};
  if (rb) rb->movePosition({kMarkerScale * innerDelta.x, kMarkerHeight + kMarkerScale * innerDelta.y});
  finalColor = c;
  if (colorBox) colorBox->color = finalColor;
  SetValues();
}

bool ColorSelector::track(Vec2 screenPoint) {
  const PhysicsWorld* physics = world().service<PhysicsWorld>();
  const Camera* camera = maincamera.get();
  if (!physics || !camera) return false;
  const Device& d = world().device();
  const Ray ray = PhysicsWorld::screenPointToRay(*camera, screenPoint,
                                                 {static_cast<float>(d.screenWidth), static_cast<float>(d.screenHeight)});
  LineHit hit;
  if (!physics->raycast(ray.origin, ray.direction, kRayLength, hit)) return false;
  const Vec3 local = transform().inverseTransformPoint(hit.point);
  localPosition = {local.x, local.y};
  return true;
}

void ColorSelector::update() {
  track(input().pointerPosition);
  if (held_) Drag();
}

void ColorSelector::onPointerDown(const PointerEvent& e) {
  // A finger lands where no pointer was the frame before: look where it landed first.
  track(e.position);
  held_ = true;
  const float r = glm::length(localPosition);
  click = r <= kTriangleZone ? 2 : r < kRingZone ? 1 : 0;
}

void ColorSelector::onPointerUp(const PointerEvent&) { held_ = false; }

void ColorSelector::Drag() {
  if (click == 0) {
    SetValues();
    return;
  }
  // The weights come out in the order hue, white, black through these three fields.
  if (click == 2) {
    Barycentric({localPosition.x, localPosition.y - kHueCornerY}, v, w, u);
    if (rb) rb->movePosition({kMarkerScale * localPosition.x, kMarkerHeight + kMarkerScale * localPosition.y});
    innerDelta = localPosition;
  } else {
    const float angle = std::atan2(localPosition.x, localPosition.y);
    selectedColor = hueForAngle(angle);
    showHue();
    if (handle) handle->transform().setLocalPosition({std::sin(angle) * kHandleRadius, std::cos(angle) * kHandleRadius, 0});
    Barycentric({innerDelta.x, innerDelta.y - kHueCornerY}, v, w, u);
  }
  finalColor = mixed();
  if (colorBox) colorBox->color = finalColor;
  SetValues();
}

void ColorSelector::showHue() {
  MeshRenderer* r = ColorCircle.get();
  if (!r) return;
  r->material.setColor("_Color", selectedColor);
  // The triangle's first vertex is its hue corner; the renderer draws the vertex colours.
  if (r->mesh && !r->mesh->colors.empty()) {
    auto recoloured = std::make_shared<Mesh>(*r->mesh);
    recoloured->colors[0] = selectedColor;
    r->mesh = recoloured;
  }
}

void ColorSelector::SetFinalColor(int index) {
  SceneObject* swatches = colors.get();
  if (!swatches || index < 0 || static_cast<std::size_t>(index) >= swatches->childCount()) return;
  const UiImage* image = swatches->child(static_cast<std::size_t>(index)).getComponent<UiImage>();
  if (!image) return;
  ShowColor(image->color);
}

void ColorSelector::SetValues() {
  if (text) text->text = hexCode(finalColor);
  const float parts[3] = {finalColor.r, finalColor.g, finalColor.b};
  for (std::size_t c = 0; c < 3; ++c) {
    UiSlider* s = slider[c].get();
    if (!s) continue;
    s->setValue(parts[c]);
    if (value[c]) value[c]->text = std::to_string(static_cast<int>(std::trunc(s->value() * 255)));
  }
}

}  // namespace kart
