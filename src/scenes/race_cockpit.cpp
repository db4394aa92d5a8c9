#include "scenes/race_cockpit.h"

#include "level/cockpit.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/primitives.h"
#include "scenes/scene_drawing.h"

namespace kart::race_scene {

namespace {

// In the driver camera's space (+z ahead, +y up), placed for its 60-degree view and the race
// screen's controls: the wheel's top and the hands show either side of the speedometer, the
// nose and the front tyres beyond it.
MeshPtr cockpitMesh() {
  const MeshPtr box = primitives::box(), ball = primitives::sphere(0.5f, 10, 7);
  const Color red{0.85f, 0.1f, 0.08f, 1}, dark{0.08f, 0.08f, 0.09f, 1}, glove{0.15f, 0.15f, 0.18f, 1}, white{0.95f, 0.95f, 0.95f, 1};
  MeshBuilder b;
  // The nose: a long red wedge with a white stripe, a black bumper at its tip.
  b.add(box, {0, -0.62f, 1.7f}, eulerDegrees(-4, 0, 0), {0.6f, 0.16f, 1.6f}, {}, red);
  b.add(box, {0, -0.535f, 1.7f}, eulerDegrees(-4, 0, 0), {0.14f, 0.01f, 1.6f}, {}, white);
  b.add(box, {0, -0.66f, 2.55f}, identityRotation(), {1.1f, 0.1f, 0.16f}, {}, dark);
  for (float side : {-1.0f, 1.0f})
    b.add(primitives::cylinder(0.28f, 0.26f, 16), {side * 0.72f, -0.72f, 1.55f}, eulerDegrees(0, 0, 90), Vec3(1.0f), {}, dark);
  // The dashboard, the column and the wheel, leaning toward the driver.
  b.add(box, {0, -0.5f, 1.0f}, eulerDegrees(-15, 0, 0), {0.62f, 0.06f, 0.22f}, {}, dark);
  const Quat lean = eulerDegrees(-62, 0, 0);
  const Vec3 hub{0, -0.3f, 0.8f};
  b.add(primitives::torus(0.16f, 0.022f, 24, 6), hub, lean, Vec3(1.0f), {}, dark);
  b.add(box, hub, lean, {0.3f, 0.02f, 0.03f}, {}, dark);
  b.add(box, hub + Vec3(0, -0.05f, 0.02f), lean, {0.03f, 0.02f, 0.15f}, {}, dark);
  b.add(ball, hub, lean, {0.07f, 0.03f, 0.07f}, {}, red);
  // The hands at a quarter to three, the red sleeves running back out of the view.
  for (float side : {-1.0f, 1.0f}) {
    const Vec3 hand = hub + Vec3(side * 0.155f, 0.02f, 0.0f);
    b.add(ball, hand, lean, {0.075f, 0.07f, 0.09f}, {}, glove);
    b.add(box, hand + Vec3(side * 0.05f, -0.09f, -0.2f), eulerDegrees(-25, side * -15, 0), {0.06f, 0.06f, 0.38f}, {}, red);
  }
  return b.build("cockpit");
}

}  // namespace

void buildCockpit(SceneBuild& build, RaceParts& parts) {
  (void)build;
  SceneObject* eyes = parts.kart->findChild("DriverCamera");
  if (!eyes || !parts.camera) return;
  SceneObject& view = eyes->createChild("Cockpit");
  Material m = scene_drawing::material("cockpit", "", {1, 1, 1, 1});
  m.setColor("_EmissionColor", {0.12f, 0.12f, 0.12f, 1});
  scene_drawing::addRenderer(view, cockpitMesh(), m);
  view.setActive(false);
  auto& cockpit = eyes->addComponent<Cockpit>();
  cockpit.raceCamera = parts.camera->getComponent<Camera>();
  cockpit.view = &view;
}

}  // namespace kart::race_scene
