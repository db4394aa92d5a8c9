#pragma once
// One mesh out of many placed pieces, so that a model made of boxes and cylinders draws as one
// instance with one material: the kart's body and driver, a tree's trunk and crown.
#include <string>

#include "platform/render/mesh.h"

namespace kart {

// A rectangle of a texture in mesh uvs (v up, as meshes store them).
struct UvRect {
  Vec2 min{0.0f};
  Vec2 max{1.0f};
};

class MeshBuilder {
 public:
  // Adds `part` moved by `placed`; its uvs are squeezed into `uv` and its vertices tinted.
  // A mirroring placement keeps the faces turned outwards.
  MeshBuilder& add(const Mesh& part, const Mat4& placed, UvRect uv = {}, Color tint = {});
  // The same, placed at `at`, turned by `rotation` and scaled by `scale` in that order.
  MeshBuilder& add(const MeshPtr& part, Vec3 at, Quat rotation = identityRotation(), Vec3 scale = Vec3(1.0f),
                   UvRect uv = {}, Color tint = {});
  // Tints are written only when some part was tinted; untinted meshes stay without colours.
  MeshPtr build(const std::string& name) const;
  bool empty() const { return mesh_.positions.empty(); }

 private:
  Mesh mesh_;
  bool tinted_ = false;
};

}  // namespace kart
