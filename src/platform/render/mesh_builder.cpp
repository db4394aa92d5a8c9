/*
 * Appends transformed copies of meshes to one growing mesh and hands out a snapshot of it on
 * build. Each add shifts the part's indices past the vertices already there. Building copies the
 * mesh, so more parts can be added afterwards without changing what was handed out.
 */
#include "platform/render/mesh_builder.h"

#include <memory>

namespace kart {

MeshBuilder& MeshBuilder::add(const Mesh& part, const Mat4& placed, UvRect uv, Color tint) {
  const auto base = static_cast<std::uint32_t>(mesh_.positions.size());
  // The inverse transpose keeps normals perpendicular to their faces under uneven scale; it needs
  // a placement that can be inverted, so no axis scaled to zero.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(placed)));
  for (std::size_t i = 0; i < part.positions.size(); ++i) {
    mesh_.positions.push_back(Vec3(placed * Vec4(part.positions[i], 1)));
    const Vec3 n = i < part.normals.size() ? part.normals[i] : Vec3(0, 1, 0);
    mesh_.normals.push_back(glm::normalize(normalMatrix * n));
    const Vec2 t = i < part.uvs.size() ? part.uvs[i] : Vec2(0.0f);
    mesh_.uvs.push_back(uv.min + (uv.max - uv.min) * t);
    Color c = i < part.colors.size() ? part.colors[i] : Color{};
    // Written even for plain vertices, so that colours still match positions one to one if a later
    // part is tinted.
    mesh_.colors.push_back({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
  }
  tinted_ = tinted_ || !part.colors.empty() || !(tint == Color{});
  // A mirror turns clockwise triangles anticlockwise: swap two corners to keep the front face.
  const bool mirrored = glm::determinant(glm::mat3(placed)) < 0;
  for (std::size_t t = 0; t + 2 < part.indices.size(); t += 3) {
    const std::uint32_t a = base + part.indices[t], b = base + part.indices[t + 1], c = base + part.indices[t + 2];
    if (mirrored) mesh_.indices.insert(mesh_.indices.end(), {a, c, b});
    else mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
  }
  return *this;
}

MeshBuilder& MeshBuilder::add(const MeshPtr& part, Vec3 at, Quat rotation, Vec3 scale, UvRect uv, Color tint) {
  // Applied right to left: a vertex is scaled about the part's own origin, then turned, then
  // moved.
  const Mat4 placed = glm::translate(Mat4(1.0f), at) * glm::mat4_cast(rotation) * glm::scale(Mat4(1.0f), scale);
  return add(*part, placed, uv, tint);
}

MeshPtr MeshBuilder::build(const std::string& name) const {
  auto m = std::make_shared<Mesh>(mesh_);
  m->name = name;
  if (!tinted_) m->colors.clear();
  return m;
}

}  // namespace kart
