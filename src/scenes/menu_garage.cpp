#include <memory>

#include "menu/start_camera.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/image.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/primitives.h"
#include "platform/render/render_components.h"
#include "saved/game_ids.h"
#include "scenes/daylight.h"
#include "scenes/kart_look.h"
#include "scenes/menu_panel_plugs.h"
#include "scenes/menu_parts.h"
#include "scenes/race_scenery.h"

namespace kart::menu_scene {

namespace {

constexpr float kKeyLight = 0.8f;  // the menu's first light by day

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

// An open-air paddock in the race's colours: asphalt, a kerb round the turntable, a pit wall
// with the chequered banner, tyre stacks and trees under the race's sky.
void buildPaddock(SceneObject& garage) {
  const Quat none = identityRotation();
  MeshBuilder floor;
  floor.add(primitives::plane(60, 60, 1), Vec3(0.0f), none, Vec3(1.0f), {Vec2(0.0f), Vec2(15.0f)});
  addRenderer(garage.createChild("Floor"), floor.build("paddock_floor"), {0.95f, 0.95f, 0.95f, 1}, "asphalt");

  MeshBuilder kerb;
  kerb.add(primitives::torus(2.3f, 0.14f, 48, 6), Vec3(0.0f), none, {1, 0.5f, 1}, {Vec2(0.0f), Vec2(12, 1)});
  addRenderer(garage.createChild("Kerb"), kerb.build("turntable_kerb"), {1, 1, 1, 1}, "curb");

  // Red and white blocks as along the race's barriers, and the banner of the start gantry.
  SceneObject& wall = garage.createChild("BackWall");
  wall.transform().setPosition({0, 0, 10});
  MeshBuilder blocks, banner, posts;
  for (int k = -10; k < 10; ++k)
    blocks.add(primitives::box(), {1.5f * (static_cast<float>(k) + 0.5f), 0.55f, 0}, none, {1.5f, 1.1f, 0.5f}, {},
               k % 2 ? Color{0.95f, 0.95f, 0.95f, 1} : Color{0.9f, 0.1f, 0.1f, 1});
  addRenderer(wall, blocks.build("pit_wall"), {1, 1, 1, 1});
  banner.add(primitives::plane(9, 1.2f, 1), {0, 2.7f, -0.05f}, eulerDegrees(-90, 0, 0), Vec3(1.0f), {Vec2(0.0f), Vec2(3.75f, 0.5f)});
  addRenderer(wall.createChild("Banner"), banner.build("paddock_banner"), {1, 1, 1, 1}, "chequer");
  for (float x : {-4.7f, 4.7f}) posts.add(primitives::box({0.25f, 3.4f, 0.25f}), {x, 1.7f, 0.1f});
  addRenderer(wall.createChild("Posts"), posts.build("banner_posts"), {0.35f, 0.38f, 0.45f, 1}, "metal");

  auto& tyres = garage.createChild("TyreStacks").addComponent<MeshInstances>();
  tyres.mesh = race_assets::tyreStack();
  tyres.material.name = tyres.material.mainTexture = "white";
  tyres.shadowSize = 1.6f;
  for (Vec3 at : {Vec3(-5.6f, 0, 6.5f), Vec3(-4.7f, 0, 7.2f), Vec3(5.8f, 0, 6.8f)}) tyres.places.push_back(glm::translate(Mat4(1.0f), at));

  // A wood beyond the wall, hazy in the fog.
  for (const race_track::Plant kind : {race_track::Plant::Pine, race_track::Plant::Broadleaf}) {
    auto& trees = garage.createChild("Trees").addComponent<MeshInstances>();
    trees.mesh = race_assets::plant(kind);
    trees.material.name = trees.material.mainTexture = "leaves";
    const int seed = kind == race_track::Plant::Pine ? 0 : 50;
    for (int i = seed; i < seed + 8; ++i) {
      const float x = -24 + 6 * static_cast<float>(i - seed) + 3 * hashNoise(i, 1, 21) + (seed ? 3.0f : 0.0f);
      const float z = 18 + 8 * hashNoise(i, 2, 22);
      trees.places.push_back(glm::translate(Mat4(1.0f), {x, 0, z}) * glm::scale(Mat4(1.0f), Vec3(1.0f + 0.4f * hashNoise(i, 3, 23))));
    }
  }
}

}  // namespace

void buildGarage(SceneBuild& build, MenuParts& parts) {
  SceneObject& camera = build.root(names::kMainCamera);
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
  // The race's sun, held at the strength the menu gives its first light by day; the second is a
  // fill that the menu dims with it.
  menu.light[0] = &daylight::addSun(garage.createChild("Light1"), kKeyLight);
  SceneObject& fill = garage.createChild("Light2");
  fill.transform().setRotation(lookRotation(Vec3(0.6f, -0.3f, -0.7f)));
  menu.light[1] = &fill.addComponent<Light>();
  menu.light[1]->intensity = kKeyLight / 2;
  buildPaddock(garage);
  SceneObject& plinth = garage.createChild("Turntable");
  plinth.transform().setPosition({0, 0.08f, 0});
  addRenderer(plinth, primitives::cylinder(2.1f, 0.16f, 48), {0.18f, 0.2f, 0.24f, 1});

  // The kart turns on the turntable when dragged; its sphere receives the drag. The race's model
  // with its shadow, standing on its wheels on the disc.
  SceneObject& kart = build.root(names::kKart);
  kart.transform().setPosition({0, 0.48f, 0});
  kart.transform().setRotation(eulerDegrees(0, 215, 0));
  auto& sphere = kart.addComponent<SphereCollider>();
  sphere.radius = 1.6f;
  SceneObject& disc = kart.createChild("Disc");
  disc.transform().setLocalPosition({0, -0.33f, 0});
  addRenderer(disc, primitives::cylinder(1.9f, 0.04f, 48), {0.85f, 0.55f, 0.12f, 1});
  KartLook onStand;
  onStand.shadowLift = 0.03f;
  const KartParts model = buildKartModel(kart, onStand);
  model.plate->setName("backNumber");
  menu.backNumber = model.plate;
  attachGarageDrag(kart);
  parts.kart = &kart;
}

}  // namespace kart::menu_scene
