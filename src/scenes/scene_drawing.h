#pragma once
// What the scene builders write over and over to dress an object for drawing.
#include <string>
#include <utility>

#include "platform/core/math.h"
#include "platform/core/scene_object.h"
#include "platform/render/render_components.h"

namespace kart::scene_drawing {

inline Material material(const std::string& name, const std::string& texture, Color color = {}) {
  Material m;
  m.name = name;
  m.mainTexture = texture;
  m.color = color;
  return m;
}

inline MeshRenderer& addRenderer(SceneObject& o, MeshPtr mesh, Material m) {
  auto& r = o.addComponent<MeshRenderer>();
  r.mesh = std::move(mesh);
  r.material = std::move(m);
  return r;
}

// Turned to look along `forward`, upright.
inline Quat facing(Vec3 forward) { return lookRotation(forward, Vec3(0, 1, 0)); }

}  // namespace kart::scene_drawing
