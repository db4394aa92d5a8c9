/*
 * Assembles a demo scene as a recipe of two stages, the 3D world first and the UI second. Making
 * or registering the recipe builds nothing; the objects appear when its stages are run. The stages
 * share no objects: each creates its own roots and reads only the demo options, which add filler
 * meshes or UI elements in a fixed pattern. The mesh helper returns the object it made, so the
 * world stage can go on to turn it or hang children on it.
 */
#include "demo_scene.h"

#include <cmath>
#include <memory>

#include "platform/audio/audio_source.h"
#include "platform/render/primitives.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_builder.h"

namespace kart {

namespace {

// The position is relative to the parent. The mesh is a handle taken by value, so a caller may
// pass the same one for many objects.
SceneObject& meshObject(SceneObject& parent, const std::string& name, MeshPtr mesh, const std::string& texture,
                        Vec3 at, Color color = {}) {
  SceneObject& o = parent.createChild(name);
  o.transform().setLocalPosition(at);
  auto& r = o.addComponent<MeshRenderer>();
  r.mesh = std::move(mesh);
  r.material.mainTexture = texture;
  r.material.color = color;
  return o;
}

TerrainDataPtr hills() {
  auto d = std::make_shared<TerrainData>();
  d->resolution = 65;
  d->size = Vec3(120, 12, 60);
  // 65 samples a side make 64 intervals, so the divisor 64 below takes fx and fz from exactly 0 to
  // 1. A new resolution needs a new divisor.
  d->heights.resize(static_cast<std::size_t>(d->resolution * d->resolution));
  for (int z = 0; z < d->resolution; ++z)
    for (int x = 0; x < d->resolution; ++x) {
      float fx = static_cast<float>(x) / 64.0f, fz = static_cast<float>(z) / 64.0f;
      // The two waves swing by at most 0.25 each around 0.5, which keeps h within 0 to 1.
      float h = 0.5f + 0.25f * std::sin(fx * 9.0f) * std::cos(fz * 5.0f) + 0.25f * std::sin(fx * 23.0f + fz * 7.0f);
      // Rows follow one another, x running fastest. The last factor flattens the edge at z = 0: it
      // is 0 there, 0.75 at z = 16 and 1 from a third of the depth on, so the hills start without
      // a step.
      d->heights[static_cast<std::size_t>(z * d->resolution + x)] = h * std::min(1.0f, fz * 3.0f);
    }
  return d;
}

void buildWorld(SceneBuild& b, const DemoOptions& o) {
  SceneObject& cam = b.root("Main Camera");
  cam.transform().setPosition(Vec3(0, 3, -8));
  cam.transform().lookAt(Vec3(0, 1, 0));
  auto& camera = cam.addComponent<Camera>();
  camera.fieldOfView = 60;

  SceneObject& sun = b.root("Sun");
  sun.transform().setRotation(eulerDegrees(50, 30, 0));
  sun.addComponent<Light>().intensity = 1.1f;

  auto& look = b.root("Look").addComponent<SceneLook>();
  look.environment.skybox = "sky0";
  look.environment.fog = true;
  look.environment.fogColor = Color{0.72f, 0.82f, 0.92f, 1};
  look.environment.fogDensity = 0.02f;

  SceneObject& world = b.root("World");
  meshObject(world, "Ground", primitives::plane(80, 80, 16), "grass", Vec3(0, 0, 10));
  SceneObject& hero = meshObject(world, kDemoHero, primitives::box(Vec3(2.2f, 1.6f, 2.2f)), "kart0", Vec3(0, 0.8f, 0));
  hero.transform().setLocalRotation(eulerDegrees(0, 25, 0));
  SceneObject& plate = hero.createChild("Plate");
  // Relative to the hero, so the plate turns with it. The box is 2.2 deep and its face lies at
  // -1.1; the extra 0.02 keeps the text from sinking into the surface.
  plate.transform().setLocalPosition(Vec3(0, -0.35f, -1.12f));
  auto& text = plate.addComponent<TextMesh>();
  text.text = "KART 42";
  text.lineHeight = 0.3f;
  text.color = Color{0.05f, 0.05f, 0.1f, 1};
  meshObject(world, "Wheel", primitives::cylinder(0.6f, 0.4f, 24), "wheel0", Vec3(-3, 0.6f, 1))
      .transform().setLocalRotation(eulerDegrees(0, 0, 90));
  meshObject(world, "Ball", primitives::sphere(0.7f), "checker", Vec3(3.2f, 0.7f, 1.5f), Color{0.4f, 0.7f, 1, 1});
  SceneObject& ring = meshObject(world, "Ring", primitives::torus(0.8f, 0.2f), "metal", Vec3(-3.5f, 2.6f, 4));
  ring.transform().setLocalRotation(eulerDegrees(70, 0, 0));
  ring.getComponent<MeshRenderer>()->material.setColor("_EmissionColor", Color{0.35f, 0.25f, 0, 1});
  // Scenery shares its meshes, as a track's cones and barriers do.
  const MeshPtr fillers[] = {primitives::box(Vec3(0.8f)), primitives::sphere(0.45f, 12, 8), primitives::cylinder(0.4f, 0.9f, 12)};
  for (int i = 0; i < o.extraMeshes; ++i) {
    // Twenty to a row: i = 45 gives row 2, column 5, hence x = -4.5 and z = 9, with the box mesh
    // and "asphalt".
    int row = i / 20, col = i % 20;
    meshObject(world, "Filler", fillers[i % 3], i % 2 ? "asphalt" : "kart1",
               Vec3(-9.5f + static_cast<float>(col), 0.5f, 6.0f + 1.5f * static_cast<float>(row)));
  }
  SceneObject& terrain = world.createChild("Hills");
  terrain.transform().setLocalPosition(Vec3(-60, 0, 25));
  auto& t = terrain.addComponent<Terrain>();
  t.data = hills();
  t.material.mainTexture = "grass";

  // Two tyre marks on the grass before the hero: one fresh, one laid long ago and faded away.
  auto& marks = world.createChild(kDemoMarks).addComponent<GroundMarks>();
  // x is the strip's left edge. The height of 0.03 lifts it off the ground plane, which lies at 0
  // and would otherwise compete with it for the same pixels.
  auto strip = [](float x, double laidAt) {
    return GroundMarks::Mark{{Vec3(x, 0.03f, -4.5f), Vec3(x + 0.4f, 0.03f, -4.5f), Vec3(x + 0.4f, 0.03f, -2.5f), Vec3(x, 0.03f, -2.5f)},
                             laidAt, 1.0f};
  };
  // The second mark is one second older than the fade time when the clock stands at 0, so it is
  // gone from the start. Taking the time from the component keeps that true if its default
  // changes.
  marks.marks = {strip(0.9f, 0), strip(-1.3f, -marks.fadeSeconds - 1)};

  SceneObject& coin = world.createChild("CoinSprite");
  coin.transform().setLocalPosition(Vec3(2.2f, 2.6f, 0));
  auto& s = coin.addComponent<SpriteRenderer>();
  s.sprite.name = "coin";
  s.size = Vec2(0.8f);

  SceneObject& confetti = world.createChild(kDemoConfetti);
  confetti.transform().setLocalPosition(Vec3(0, 2.2f, 0));
  confetti.addComponent<ParticleSystem>().play();
  auto& music = world.createChild("Music").addComponent<AudioSource>();
  music.clip = "music";
  music.loop = true;
  music.playOnAwake = true;
}

// Rectangles are pinned by a point of their own to the same point of their parent.
ui::RectDef pinned(const std::string& name, Vec2 point, Vec2 position, Vec2 size) {
  // With point (0, 1), position (40, -40) and size (320, 44), the top-left corner lies 40 right of
  // and 40 below the parent's, and the rectangle extends right and down from there.
  return {.name = name, .anchor = point, .pivot = point, .position = position, .size = size};
}

void buildUi(SceneBuild& b, const DemoOptions& o) {
  SceneObject& root = b.root("Canvas");
  root.addComponent<Canvas>().referenceSize = Vec2(1280, 720);
  const Vec2 topLeft(0, 1), topRight(1, 1), bottomLeft(0, 0), bottomRight(1, 0), bottom(0.5f, 0);

  ui::imageRect(root, pinned("BarBack", topLeft, {40, -40}, {320, 44}), {.color = {0.1f, 0.1f, 0.15f, 1}});
  // The same rectangle as BarBack: the fill covers 160 of the 320 units and leaves the dark bar to
  // show in the rest.
  ui::imageRect(root, pinned(kDemoHalfFill, topLeft, {40, -40}, {320, 44}),
                {.fillMethod = FillMethod::Horizontal, .fillAmount = 0.5f});
  ui::imageRect(root, pinned("Radial", topLeft, {380, -30}, {64, 64}),
                {.sprite = "circle", .color = {1, 0.8f, 0.2f, 1}, .fillMethod = FillMethod::Radial360, .fillAmount = 0.7f});

  ui::imageRect(root, pinned(kDemoPlate, topLeft, {480, -30}, {300, 80}),
                {.sprite = "disc", .slice = {.border = 0.5f, .size = kDemoPlateRadius}});

  const ui::ImageDef green{.sprite = "button", .color = {0.2f, 0.7f, 0.3f, 1}};
  // The position is that of the bottom edge's middle, so this button spans -220 to -20 and the
  // locked one 20 to 220, with a gap of 40.
  ui::buttonRect(root, pinned(kDemoButton, bottom, {-120, 40}, {200, 70}), green, {.caption = "Play", .captionSize = 34});
  ui::buttonRect(root, pinned("LockedButton", bottom, {120, 40}, {200, 70}), green,
                 {.caption = "Locked", .captionSize = 30, .interactable = false});

  // One line per language over a dark panel, so that the glyphs stand out.
  SceneObject& panel =
      ui::imageRect(root, pinned("Languages", topRight, {-30, -30}, {240, 8 * 44 + 20}), {.color = {0.08f, 0.08f, 0.12f, 0.85f}})
          .object();
  // The first line starts 10 below the panel's top and each takes 44, so the eighth ends at 362 of
  // 372. The panel's height is written for eight words; a ninth needs a taller one.
  for (std::size_t i = 0; i < demoPlayWords().size(); ++i)
    ui::textRect(panel, pinned("lang_" + std::to_string(i), {0.5f, 1}, {0, -10 - 44 * static_cast<float>(i)}, {220, 44}),
                 {.text = demoPlayWords()[i], .size = 30});

  ui::rect(root, pinned("Volume", topLeft, {40, -110}, {260, 36})).addComponent<UiSlider>().setValue(0.3f);
  ui::rect(root, pinned("Sound", topLeft, {40, -160}, {36, 36})).addComponent<UiToggle>().setIsOn(true);
  ui::imageRect(root, pinned("Name", topLeft, {40, -215}, {300, 48}), {.sprite = "panel", .color = {1, 1, 1, 0.95f}})
      .object()
      .addComponent<UiInputField>()
      .placeholder = "Your name";

  // The driving controls, as in a race.
  struct Control {
    const char* name;
    const char* sprite;
    Vec2 anchor;
    Vec2 position;
  };
  const Control controls[] = {{"arrow_bg4", "arrow_left", bottomLeft, Vec2(40, 40)},
                              {"arrow_bg3", "arrow_right", bottomLeft, Vec2(180, 40)},
                              {"pedal_1", "pedal", bottomRight, Vec2(-220, 40)},
                              {"pedal_2", "pedal", bottomRight, Vec2(-100, 40)}};
  for (const Control& c : controls) {
    // Compared as std::string, since == on two char pointers would compare addresses, not text.
    Vec2 size = std::string(c.sprite) == "pedal" ? Vec2(90, 150) : Vec2(110, 110);
    ui::imageRect(root, pinned(c.name, c.anchor, c.position, size), {.sprite = c.sprite, .color = {1, 1, 1, 0.8f}});
  }

  for (int i = 0; i < o.extraUiElements; ++i) {
    // Ten to a row: i = 13 lands at x = 544, y = -60.
    Vec2 at(400 + 48.0f * static_cast<float>(i % 10), -60.0f * static_cast<float>(i / 10));
    SceneObject& e = ui::rect(root, pinned("Extra", {0, 0.5f}, at, {40, 40}));
    // Odd numbers become texts, multiples of 4 coins and the other even ones stars: 13 is the text
    // "13", 12 a coin, 14 a star.
    if (i % 2) ui::text(e, {.text = std::to_string(i), .size = 20});
    else ui::image(e, {.sprite = i % 4 ? "star" : "coin", .color = {1, 1, 1, 0.9f}});
  }
}

}  // namespace

const std::vector<std::string>& demoPlayWords() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const std::vector<std::string> w = {"Play", "Играть", "开始", "プレイ", "Jouer", "Spielen", "Gioca", "Jugar"};
  return w;
}

SceneRecipe demoSceneRecipe(const DemoOptions& options) {
  SceneRecipe r;
  r.name = "demo";
  // Both stages copy the options: they can run after this call, when a default argument bound to
  // the reference no longer exists.
  r.stages.push_back([options](SceneBuild& b) { buildWorld(b, options); });
  r.stages.push_back([options](SceneBuild& b) { buildUi(b, options); });
  return r;
}

void registerDemoScene(SceneRegistry& registry, const DemoOptions& options) {
  registry.add(kDemoScene, demoSceneRecipe(options));
}

}  // namespace kart
