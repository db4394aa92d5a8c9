#include <memory>

#include "menu/start_camera.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/primitives.h"
#include "platform/render/render_components.h"
#include "scenes/kart_model.h"
#include "scenes/menu_panel_plugs.h"
#include "scenes/menu_parts.h"

namespace kart::menu_scene {

namespace {

void addRenderer(SceneObject& o, MeshPtr mesh, Color color, const std::string& texture = "") {
  auto& r = o.addComponent<MeshRenderer>();
  r.mesh = std::move(mesh);
  r.material.name = texture.empty() ? "garage" : texture;
  r.material.mainTexture = texture;
  r.material.color = color;
}

void musicPlayer(SceneObject& root) {
  auto& a = root.addComponent<AudioSource>();
  a.clip = "music";
  a.loop = true;
  a.playOnAwake = true;
}

}  // namespace

void buildGarage(SceneBuild& build, MenuParts& parts) {
  SceneObject& camera = build.root("Main Camera");
  camera.transform().setPosition({0, 1.9f, -5.2f});
  camera.transform().setRotation(lookRotation(Vec3(0, 0.55f, 0) - Vec3(0, 1.9f, -5.2f)));
  auto& cam = camera.addComponent<Camera>();
  cam.fieldOfView = 45;
  cam.farClip = 300;
  auto& tick = camera.addComponent<AudioSource>();  // the count-up's own sound comes first
  tick.clip = "tick";
  StartCamera& menu = camera.addComponent<StartCamera>();
  menu.music = musicPlayer;
  auto& click = camera.createChild("Click").addComponent<AudioSource>();
  click.clip = "click";
  menu.click = &click;
  parts.menu = &menu;

  SceneObject& garage = build.root("Garage");
  auto& look = garage.addComponent<SceneLook>();
  look.environment.skybox = "sky0";
  look.environment.fogColor = {0.72f, 0.82f, 0.92f, 1};
  look.environment.fogDensity = 0.02f;
  menu.look = &look;
  const Vec3 lightDirs[2] = {{-0.4f, -0.8f, 0.45f}, {0.6f, -0.3f, -0.7f}};
  for (std::size_t n = 0; n < 2; ++n) {
    SceneObject& l = garage.createChild("Light" + std::to_string(n + 1));
    l.transform().setRotation(lookRotation(lightDirs[n]));
    auto& light = l.addComponent<Light>();
    light.intensity = n == 0 ? 0.8f : 0.4f;
    menu.light[n] = &light;
  }
  SceneObject& floor = garage.createChild("Floor");
  addRenderer(floor, primitives::plane(60, 60, 1), {0.36f, 0.38f, 0.42f, 1});
  SceneObject& back = garage.createChild("BackWall");
  back.transform().setPosition({0, 4, 9});
  addRenderer(back, primitives::box({30, 8, 0.3f}), {0.55f, 0.58f, 0.64f, 1});
  SceneObject& plinth = garage.createChild("Turntable");
  plinth.transform().setPosition({0, 0.08f, 0});
  addRenderer(plinth, primitives::cylinder(2.1f, 0.16f, 48), {0.18f, 0.2f, 0.24f, 1});

  // The kart turns on the turntable when dragged; its sphere receives the drag.
  SceneObject& kart = build.root("Kart");
  kart.transform().setPosition({0, 0.48f, 0});
  kart.transform().setRotation(eulerDegrees(0, 215, 0));
  auto& sphere = kart.addComponent<SphereCollider>();
  sphere.radius = 1.6f;
  SceneObject& disc = kart.createChild("Disc");
  disc.transform().setLocalPosition({0, -0.33f, 0});
  addRenderer(disc, primitives::cylinder(1.9f, 0.04f, 48), {0.85f, 0.55f, 0.12f, 1});
  KartModel model = buildKartModel(kart, {.plateName = "backNumber"});
  menu.backNumber = model.plate;
  attachGarageDrag(kart);
  parts.kart = &kart;
}

}  // namespace kart::menu_scene
