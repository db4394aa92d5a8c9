/*
 * Builds the kart's visible pieces as children of the object it is given and returns references to
 * the skin, rudder, plate and wheels; the driver is left out of them. The body's boxes are first
 * merged into one mesh, then the pieces get their material and child object one after another. The
 * body mesh and the tyre of radius 0.3 are made on first use and shared by later karts, so
 * altering either would show on them all.
 */
#include "scenes/kart_model.h"

#include <memory>

#include "platform/render/primitives.h"
#include "platform/render/render_components.h"
#include "scenes/race_meshes.h"

namespace kart {

namespace {

// The rotation comes before the offset, about the primitive's own origin, so a tilted piece stays
// where its offset puts it: the seat back leans 14 degrees and remains at y 0.36.
struct Part {
  MeshPtr mesh;
  Vec3 offset{0.0f};
  Quat rotation = identityRotation();
};

// One mesh from several placed primitives, so the body draws as one piece with one skin.
MeshPtr merged(const std::string& name, const std::vector<Part>& parts) {
  auto m = std::make_shared<Mesh>();
  m->name = name;
  for (const Part& p : parts) {
    // Taken before this part's vertices go in: with 24 already there, its index 0 becomes 24 and
    // points at its own first vertex.
    const auto base = static_cast<std::uint32_t>(m->positions.size());
    for (const Vec3& v : p.mesh->positions) m->positions.push_back(p.rotation * v + p.offset);
    // Directions are turned but not moved, and without scaling they keep their length.
    for (const Vec3& n : p.mesh->normals) m->normals.push_back(p.rotation * n);
    m->uvs.insert(m->uvs.end(), p.mesh->uvs.begin(), p.mesh->uvs.end());
    for (std::uint32_t i : p.mesh->indices) m->indices.push_back(base + i);
  }
  return m;
}

// A low tub with a raked nose, side pods, a seat back and a rear wing.
const MeshPtr& bodyMesh() {
  static const MeshPtr mesh = merged("kart_body", {
      {primitives::box({1.05f, 0.22f, 1.9f}), {0, 0.02f, 0}},
      {primitives::box({0.8f, 0.16f, 0.6f}), {0, 0.08f, 1.05f}, eulerDegrees(12, 0, 0)},
      {primitives::box({0.28f, 0.2f, 1.0f}), {-0.56f, 0.06f, -0.05f}},
      {primitives::box({0.28f, 0.2f, 1.0f}), {0.56f, 0.06f, -0.05f}},
      {primitives::box({0.62f, 0.5f, 0.14f}), {0, 0.36f, -0.38f}, eulerDegrees(-14, 0, 0)},
      {primitives::box({0.08f, 0.34f, 0.08f}), {-0.35f, 0.3f, -0.86f}},
      {primitives::box({0.08f, 0.34f, 0.08f}), {0.35f, 0.3f, -0.86f}},
      {primitives::box({1.15f, 0.05f, 0.3f}), {0, 0.48f, -0.9f}},
  });
  return mesh;
}

Material paint(const std::string& texture, Color color) {
  Material m;
  m.name = texture.empty() ? "paint" : texture;
  m.mainTexture = texture;
  m.color = color;
  return m;
}

SceneObject& part(SceneObject& parent, const std::string& name, MeshPtr mesh, Material m, Vec3 at) {
  SceneObject& o = parent.createChild(name);
  o.transform().setLocalPosition(at);
  auto& r = o.addComponent<MeshRenderer>();
  r.mesh = std::move(mesh);
  r.material = std::move(m);
  return o;
}

}  // namespace

KartModel buildKartModel(SceneObject& kart, const KartModelDef& def) {
  KartModel model;
  // The skin sits 0.05 up, so the wing's 0.48 within the mesh is 0.53 on the kart.
  model.skin = &part(kart, "KartSkin", bodyMesh(), paint(def.bodySkin, {1, 1, 1, 1}), {0, 0.05f, 0});
  part(kart, "Driver", primitives::sphere(0.2f, 16, 10), paint("", {0.95f, 0.95f, 0.98f, 1}), {0, 0.62f, -0.12f});
  model.rudder = &part(kart, "Rudder", primitives::torus(0.17f, 0.03f, 24, 8), paint("", {0.1f, 0.1f, 0.1f, 1}),
                       {0, 0.5f, 0.3f});
  model.rudder->transform().setLocalRotation(eulerDegrees(-60, 0, 0));

  // Facing the way the kart faces: the plate reads right from behind.
  model.plate = &part(kart, def.plateName, primitives::box({0.5f, 0.14f, 0.02f}), paint("", {1, 1, 1, 0.8f}),
                      {0, 0.15f, -0.97f});
  auto& text = model.plate->addComponent<TextMesh>();
  text.text = def.plateText;
  text.color = {0.05f, 0.05f, 0.1f, 1};
  text.lineHeight = 0.1f;

  static const MeshPtr tyre = race_assets::wheel(0.3f, 0.22f);
  // An exact comparison: another radius, however close, builds a new mesh on each call, shared by
  // that kart's four wheels.
  const MeshPtr wheelMesh = def.wheelRadius == 0.3f ? tyre : race_assets::wheel(def.wheelRadius, 0.22f);
  const Vec3 m = def.wheelMount;
  // Front left, front right, rear left, rear right, mirrored from one mount whose x and z must be
  // positive: (0.65, 0, 0.72) puts Wheel_3 at (-0.65, 0, -0.72).
  const Vec3 mounts[4] = {{-m.x, m.y, m.z}, {m.x, m.y, m.z}, {-m.x, m.y, -m.z}, {m.x, m.y, -m.z}};
  for (std::size_t i = 0; i < 4; ++i)
    model.wheels[i] = &part(kart, "Wheel_" + std::to_string(i + 1), wheelMesh, paint(def.wheelSkin, {1, 1, 1, 1}), mounts[i]);
  return model;
}

}  // namespace kart
