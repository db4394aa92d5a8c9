#include "scenes/kart_look.h"

#include <memory>

#include "art/kart_paint.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/primitives.h"
#include "platform/render/render_components.h"
#include "saved/game_ids.h"
#include "scenes/scene_drawing.h"

namespace kart {

namespace {

using kart_paint::Body;
using kart_paint::uv;

// Body and driver, one mesh: it draws in one call and blinks as one piece.
MeshPtr bodyMesh() {
  static const MeshPtr mesh = [] {
    const MeshPtr box = primitives::box(), rod = primitives::cylinder(0.5f, 1.0f, 10);
    const MeshPtr ball = primitives::sphere(0.5f, 14, 10);
    const Quat none = identityRotation(), alongX = eulerDegrees(0, 0, 90);
    MeshBuilder b;
    // Pieces nearest the chase camera come first, so that the depth test turns away most of
    // what they hide before it is shaded (the pixels are what a software rasteriser pays for).
    // The driver, seated: legs under the cowl, torso against the seat back, hands on the wheel.
    b.add(box, {0, -0.1f, 0.12f}, none, {0.32f, 0.14f, 0.6f}, uv(Body::Suit));
    b.add(box, {0, 0.16f, -0.38f}, eulerDegrees(-12, 0, 0), {0.42f, 0.44f, 0.24f}, uv(Body::Suit));
    for (float s : {-1.0f, 1.0f}) {
      b.add(box, {0.2f * s, 0.25f, -0.1f}, eulerDegrees(12, -8 * s, 0), {0.1f, 0.1f, 0.4f}, uv(Body::Suit));
      b.add(box, {0.14f * s, 0.25f, 0.12f}, none, {0.1f, 0.1f, 0.1f}, uv(Body::Glove));
    }
    b.add(rod, {0, 0.41f, -0.4f}, none, {0.12f, 0.1f, 0.12f}, uv(Body::Suit));
    b.add(ball, {0, 0.54f, -0.4f}, none, Vec3(0.34f), uv(Body::Helmet));
    b.add(box, {0, 0.55f, -0.26f}, eulerDegrees(-8, 0, 0), {0.24f, 0.09f, 0.06f}, uv(Body::Visor));
    // Seat, engine block with its exhaust, and the rear panel that carries the plate.
    b.add(box, {0, -0.17f, -0.3f}, none, {0.42f, 0.08f, 0.42f}, uv(Body::Seat));
    b.add(box, {0, 0.07f, -0.52f}, eulerDegrees(-15, 0, 0), {0.46f, 0.5f, 0.08f}, uv(Body::Seat));
    b.add(box, {0.3f, -0.06f, -0.72f}, none, {0.3f, 0.26f, 0.28f}, uv(Body::Metal));
    for (int fin = 0; fin < 3; ++fin)
      b.add(box, {0.3f, 0.09f, -0.8f + 0.08f * static_cast<float>(fin)}, none, {0.32f, 0.03f, 0.03f}, uv(Body::Exhaust));
    b.add(rod, {-0.28f, -0.02f, -0.84f}, eulerDegrees(80, 0, 0), {0.1f, 0.34f, 0.1f}, uv(Body::Exhaust));
    b.add(box, {0, 0.12f, -0.935f}, none, {0.72f, 0.26f, 0.05f}, uv(Body::Paint));
    for (float s : {-1.0f, 1.0f}) b.add(box, {0.3f * s, -0.08f, -0.93f}, none, {0.05f, 0.3f, 0.05f}, uv(Body::Chassis));
    // Steering column.
    b.add(rod, {0, 0.12f, 0.3f}, eulerDegrees(45, 0, 0), {0.05f, 0.3f, 0.05f}, uv(Body::Steering));
    // Chassis: a low tray, axles and the bumpers that wrap the wheels front and back.
    b.add(box, {0, -0.25f, 0}, none, {0.95f, 0.06f, 1.9f}, uv(Body::Chassis));
    b.add(rod, {0, -0.2f, 0.72f}, alongX, {0.07f, 1.2f, 0.07f}, uv(Body::Metal));
    b.add(rod, {0, -0.2f, -0.72f}, alongX, {0.07f, 1.2f, 0.07f}, uv(Body::Metal));
    b.add(box, {0, -0.17f, 1.13f}, none, {1.1f, 0.08f, 0.1f}, uv(Body::Bumper));
    b.add(box, {0, -0.2f, -1.08f}, none, {1.45f, 0.09f, 0.1f}, uv(Body::Bumper));
    for (float s : {-1.0f, 1.0f}) b.add(box, {0.62f * s, -0.2f, -0.99f}, none, {0.07f, 0.07f, 0.2f}, uv(Body::Bumper));
    // Nose: a raked fairing with the livery's pattern, and a cowl in front of the driver.
    b.add(box, {0, -0.1f, 0.86f}, eulerDegrees(-10, 0, 0), {0.78f, 0.14f, 0.6f}, uv(Body::Decor));
    b.add(box, {0, -0.02f, 0.42f}, eulerDegrees(-25, 0, 0), {0.62f, 0.16f, 0.32f}, uv(Body::Paint));
    // Side pods with a number roundel on each flank.
    for (float s : {-1.0f, 1.0f}) {
      b.add(box, {0.48f * s, -0.13f, -0.05f}, none, {0.24f, 0.2f, 0.86f}, uv(Body::Paint));
      b.add(box, {0.48f * s, -0.02f, -0.05f}, none, {0.16f, 0.02f, 0.8f}, uv(Body::Accent));
      b.add(box, {0.605f * s, -0.13f, -0.02f}, none, {0.01f, 0.16f, 0.16f}, uv(Body::Roundel));
    }
    return b.build("kart_body");
  }();
  return mesh;
}

// A tyre about the x axis: the tread round it, the rim and spokes on its sides, a hub nut.
MeshPtr wheelMesh(float radius) {
  auto tyre = std::make_shared<Mesh>(*primitives::cylinder(radius, 0.24f, 18));
  const UvRect tread = uv(kart_paint::Wheel::Tread), face = uv(kart_paint::Wheel::Face);
  for (std::size_t i = 0; i < tyre->uvs.size(); ++i) {
    const UvRect& r = std::abs(tyre->normals[i].y) > 0.5f ? face : tread;
    tyre->uvs[i] = r.min + (r.max - r.min) * tyre->uvs[i];
  }
  MeshBuilder b;
  const Quat alongX = eulerDegrees(0, 0, 90);
  b.add(*tyre, glm::mat4_cast(alongX));
  b.add(primitives::cylinder(0.06f, 0.3f, 8), Vec3(0.0f), alongX, Vec3(1.0f), uv(kart_paint::Wheel::Hub));
  return b.build("kart_wheel");
}

Material paint(const std::string& texture, Color color) {
  return scene_drawing::material(texture.empty() ? "paint" : texture, texture, color);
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

std::string liveryTexture(int body) {
  return "kart" + std::to_string(body >= 0 && body < kart_paint::kVariants ? body : 0);
}
std::string wheelTexture(int wheels) {
  return "wheel" + std::to_string(wheels >= 0 && wheels < kart_paint::kVariants ? wheels : 0);
}

KartParts buildKartModel(SceneObject& parent, const KartLook& look) {
  KartParts parts;
  parts.skin = &part(parent, names::kKartSkin, bodyMesh(), paint(liveryTexture(look.body), {1, 1, 1, 1}), Vec3(0.0f));

  parts.rudder = &part(parent, "Rudder", primitives::torus(0.15f, 0.025f, 20, 6), paint("", {0.1f, 0.1f, 0.1f, 1}),
                       {0, 0.26f, 0.2f});
  parts.rudder->transform().setLocalRotation(eulerDegrees(45, 0, 0));

  // Facing the way the kart faces: world text reads right from behind it.
  parts.plate = &part(parent, "BackNumber", primitives::box({0.5f, 0.14f, 0.02f}), paint("", look.plateColor),
                      {0, 0.15f, -0.97f});
  auto& text = parts.plate->addComponent<TextMesh>();
  text.text = look.plateText;
  text.color = {0.05f, 0.05f, 0.1f, 1};
  text.lineHeight = 0.1f;

  static const MeshPtr standard = wheelMesh(0.3f);
  const MeshPtr wheel = look.wheelRadius == 0.3f ? standard : wheelMesh(look.wheelRadius);
  const Vec3 m = look.wheelMount - Vec3(0, look.wheelDrop, 0);
  const Vec3 at[4] = {{-m.x, m.y, m.z}, {m.x, m.y, m.z}, {-m.x, m.y, -m.z}, {m.x, m.y, -m.z}};
  for (std::size_t i = 0; i < 4; ++i)
    parts.wheels[i] = &part(parent, names::kWheelPrefix + std::to_string(i + 1), wheel,
                            paint(wheelTexture(look.wheels), {1, 1, 1, 1}), at[i]);

  // Under the tray, where the ground is under the kart at rest: the oval must stay above it.
  parts.shadow = &parent.createChild("KartShadow");
  parts.shadow->transform().setLocalPosition({0, m.y - look.wheelRadius + look.shadowLift, -0.05f});
  auto& shadow = parts.shadow->addComponent<BlobShadow>();
  shadow.size = {3.3f, 4.4f};
  shadow.opacity = 0.8f;
  return parts;
}

}  // namespace kart
