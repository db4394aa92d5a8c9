/*
 * Builds the scene where a kart's plate colour is picked: a hue ring with a colour triangle inside
 * it in the world, and a canvas of sliders, swatches and buttons over it. The recipe runs one
 * stage, world first and screen second, because the screen wires its texts, sliders and swatches
 * into the picker that the world step creates. The picker and the canvas's controller share the
 * same three sliders. The ring and triangle meshes are made here vertex by vertex, with their
 * colours in the vertices.
 */
#include "scenes/plate_scene.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "panels/color_selector.h"
#include "panels/plate_layout.h"
#include "panels/start_camera_back_number.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body_2d.h"
#include "platform/render/primitives.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_builder.h"
#include "saved/game_ids.h"

namespace kart {

namespace plate_scene {

namespace {

// In the picker's local units: at scale 3 the ring spans 0.6 to 0.75 in the world. The handle's
// start at 0.225 is the middle of this band, so change them together.
constexpr float kRingInner = 0.2f, kRingOuter = 0.25f;
const Vec3 kPickerPosition{0, 0.8f, 0};
// At the picker's own height, so the view is centred on it; the layout component is given this
// same position.
const Vec3 kCameraPosition{0, 0.8f, -2.6f};
constexpr float kPickerScale = 3;

// Preset swatches, left to right.
constexpr std::array<Color, 8> kSwatches = {{{1, 1, 1, 1},
                                             {0.1f, 0.1f, 0.1f, 1},
                                             {0.9f, 0.15f, 0.15f, 1},
                                             {1, 0.6f, 0.1f, 1},
                                             {1, 0.9f, 0.2f, 1},
                                             {0.2f, 0.75f, 0.3f, 1},
                                             {0.2f, 0.45f, 0.95f, 1},
                                             {0.6f, 0.3f, 0.85f, 1}}};

}  // namespace

// Lays out segments + 1 pairs of vertices, inner at even indices and outer at odd ones. The last
// pair lies on the first, so u can run from 0 to 1 without wrapping back. `segments` must be at
// least 1, as it is a divisor.
MeshPtr hueRing(int segments) {
  auto m = std::make_shared<Mesh>();
  m->name = "hue ring";
  for (int s = 0; s <= segments; ++s) {
    // Angles from +y toward +x, as the picker measures them.
    const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(s) / static_cast<float>(segments);
    const Vec2 dir(std::sin(a), std::cos(a));
    // The second half of the turn becomes negative, keeping the angle between -pi and pi: 270
    // degrees is passed as -90. The closing pair at 360 comes out as about 0, so its hue meets the
    // first pair's.
    const Color c = ColorSelector::hueForAngle(a > std::numbers::pi_v<float> ? a - 2 * std::numbers::pi_v<float> : a);
    for (float r : {kRingInner, kRingOuter}) {
      m->positions.push_back({dir * r, 0});
      m->normals.push_back({0, 0, -1});
      m->uvs.push_back({static_cast<float>(s) / static_cast<float>(segments), r == kRingInner ? 0.0f : 1.0f});
      m->colors.push_back(c);
    }
  }
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
    // The inner vertex of pair s. Segment 0 joins vertices 0, 1, 3 and 0, 3, 2; the last one ends
    // on the duplicate pair, so no index needs a modulo.
    const std::uint32_t i = s * 2;
    // Clockwise seen from -z, the side the camera looks at.
    m->indices.insert(m->indices.end(), {i, i + 1, i + 3, i, i + 3, i + 2});
  }
  return m;
}

MeshPtr triangle() {
  auto m = std::make_shared<Mesh>();
  m->name = "colour triangle";
  // Top, lower left, lower right; the colours below follow this order. The lower corners are about
  // 0.205 from the centre, slightly past the ring's inner edge.
  m->positions = {{0, 0.125f, 0}, {-0.145f, -0.145f, 0}, {0.145f, -0.145f, 0}};
  m->normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
  m->uvs = {{0.5f, 1}, {0, 0}, {1, 0}};
  m->colors = {{1, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}};
  // Top, right, left: clockwise from -z, like the ring.
  m->indices = {0, 2, 1};
  return m;
}

}  // namespace plate_scene

namespace {

// Hands the new picker back through `picker`, with its camera, triangle, handle and marker body
// set; its canvas members are left to buildScreen.
void buildWorld(SceneBuild& b, ColorSelector*& picker, MeshRenderer*& triangle) {
  SceneObject& look = b.root("Look");
  Environment& env = look.addComponent<SceneLook>().environment;
  env.skybox = "sky0";
  env.fog = false;
  // Ambient light only, at full strength: the picker shows its colours as they are.
  env.ambientColor = {1, 1, 1, 1};
  env.ambientIntensity = 1;

  SceneObject& cam = b.root(names::kMainCamera);
  cam.transform().setPosition(plate_scene::kCameraPosition);
  auto& camera = cam.addComponent<Camera>();
  camera.background = {0.12f, 0.14f, 0.2f, 1};

  SceneObject& p = b.root("Picker");
  p.transform().setPosition(plate_scene::kPickerPosition);
  p.transform().setLocalScale(Vec3(plate_scene::kPickerScale));
  // The ring is 0.5 across, so the box leaves a margin of 0.06 on each side.
  p.addComponent<BoxCollider>().size = {0.62f, 0.62f, 0.01f};
  p.createChild("Ring").addComponent<MeshRenderer>().mesh = plate_scene::hueRing();
  SceneObject& tri = p.createChild("Triangle");
  // A little nearer the camera than the ring, whose inner edge the lower corners overlap; the
  // handle is nearer still.
  tri.transform().setLocalPosition({0, 0, -0.001f});
  triangle = &tri.addComponent<MeshRenderer>();
  triangle->mesh = plate_scene::triangle();
  SceneObject& handle = p.createChild("Handle");
  handle.transform().setLocalPosition({0, 0.225f, -0.002f});
  auto& knob = handle.addComponent<MeshRenderer>();
  knob.mesh = primitives::cylinder(0.018f, 0.004f, 16);
  // Turns the cylinder's round face to the camera.
  handle.transform().setLocalRotation(eulerDegrees(90, 0, 0));
  knob.material.color = {1, 1, 1, 1};
  picker = &p.addComponent<ColorSelector>();
  picker->maincamera = &camera;
  // Despite the member's name, this is the triangle's renderer, not the ring's.
  picker->ColorCircle = triangle;
  picker->handle = &handle;

  // A root of its own, so the picker's scale of 3 doesn't apply: position and radius are in world
  // units.
  SceneObject& marker = b.root("Marker");
  marker.transform().setPosition({0, 0.8f, -0.01f});
  marker.transform().setRotation(eulerDegrees(90, 0, 0));
  auto& dot = marker.addComponent<MeshRenderer>();
  dot.mesh = primitives::cylinder(0.04f, 0.01f, 16);
  dot.material.color = {0.95f, 0.95f, 0.95f, 1};
  picker->rb = &marker.addComponent<RigidBody2D>();
}

// The click handlers keep references to `picker` and the controller, so both must live as long as
// the buttons.
void buildScreen(SceneBuild& b, ColorSelector& picker) {
  SceneObject& canvas = b.root("Canvas");
  // The values panel, the swatches and the save button side by side need this width; a narrower
  // screen (4:3, portrait) gets a taller canvas instead.
  canvas.addComponent<Canvas>().minWidth = 1000;
  auto& controller = canvas.addComponent<StartCameraBackNumber>();
  auto& click = canvas.addComponent<AudioSource>();
  click.clip = "click";
  controller.click = &click;

  SceneObject& side = ui::rect(canvas, {.name = "Values", .anchor = {1, 0.5f}, .position = {-230, 40}, .size = {400, 420}});
  ui::image(side, {.sprite = "panel", .color = {0.15f, 0.18f, 0.25f, 0.9f}});
  SceneObject& plate = ui::rect(side, {.name = "Plate", .anchor = {0.5f, 1}, .position = {0, -70}, .size = {300, 80}});
  picker.colorBox = &ui::image(plate, {.sprite = "button", .color = {0, 0, 0, 1}});
  controller.plateText =
      &ui::textRect(plate, {.name = "PlateText", .size = {280, 70}}, {.text = "KART", .size = 48, .color = {0.05f, 0.05f, 0.05f, 1}});
  picker.text = &ui::textRect(side, {.name = "Hex", .anchor = {0.5f, 1}, .position = {0, -145}, .size = {300, 40}},
                              {.text = "000000", .size = 30});
  const char* names[3] = {"Red", "Green", "Blue"};
  const Color tints[3] = {{0.95f, 0.3f, 0.3f, 1}, {0.3f, 0.9f, 0.4f, 1}, {0.35f, 0.5f, 1, 1}};
  // Index 0 is red, 1 green and 2 blue in both slider arrays and in the value texts. The rows sit
  // at -205, -265 and -325 from the panel's top.
  for (std::size_t c = 0; c < 3; ++c) {
    const float y = -205 - 60 * static_cast<float>(c);
    SceneObject& row = ui::rect(side, {.name = names[c], .anchor = {0.5f, 1}, .position = {-30, y}, .size = {260, 24}});
    ui::image(row, {.sprite = "bar", .color = tints[c]});
    auto& s = row.addComponent<UiSlider>();
    picker.slider[c] = &s;
    controller.slider[c] = &s;
    // A child of the panel, not of the row, so x counts from the panel's centre: the row ends at
    // 100 and this text starts at 110.
    picker.value[c] = &ui::textRect(side, {.name = std::string(names[c]) + "Value", .anchor = {0.5f, 1},
                                           .position = {150, y}, .size = {80, 40}},
                                    {.text = "0", .size = 28});
  }

  SceneObject& swatches = ui::rect(canvas, {.name = "Colors", .anchor = {0.5f, 0}, .position = {-120, 70}, .size = {640, 70}});
  // Centres run from 40 to 600 in a strip 640 wide, with gaps of 16 between swatches. A ninth
  // colour would need a wider strip.
  for (std::size_t n = 0; n < plate_scene::kSwatches.size(); ++n) {
    ui::buttonRect(swatches, {.name = "Swatch" + std::to_string(n), .anchor = {0, 0.5f}, .position = {40 + 80 * static_cast<float>(n), 0},
                              .size = {64, 64}},
                   {.sprite = "circle", .color = plate_scene::kSwatches[n]},
                   {.onClick = [&picker, &controller, n] {
                      controller.Click();
                      picker.SetFinalColor(static_cast<int>(n));
                    }});
  }
  // The swatches were added in index order, so a swatch's place in the strip agrees with the
  // number its handler passes.
  picker.colors = &swatches;

  // `but` receives the button's caption text, not the button itself.
  controller.but = ui::buttonRect(canvas, {.name = "Save", .anchor = {1, 0}, .position = {-150, 70}, .size = {220, 80}},
                                  {.sprite = "button", .color = {0.2f, 0.7f, 0.35f, 1}},
                                  {.caption = "Save",
                                   .onClick =
                                       [&controller] {
                                         controller.Click();
                                         controller.Save();
                                       }})
                       .caption;
  auto& layout = canvas.addComponent<PlateLayout>();
  layout.values = side.getComponent<UiRect>();
  layout.swatches = swatches.getComponent<UiRect>();
  // Climbs from the caption to the button's rect, which relies on the caption being the button's
  // direct child.
  layout.save = controller.but->object().parent()->getComponent<UiRect>();
  layout.canvas = &canvas;
  if (Camera* camera = picker.maincamera.get()) {
    layout.camera = &camera->object();
    layout.cameraFieldOfView = camera->fieldOfView;
  }
  layout.cameraPosition = plate_scene::kCameraPosition;
  ui::buttonRect(canvas, {.name = "Back", .anchor = {0, 1}, .position = {70, -60}, .size = {90, 90}},
                 {.sprite = "arrow_left", .color = {1, 1, 1, 0.9f}}, {.onClick = [&controller] {
                   controller.Click();
                   controller.SceneMain();
                 }});
}

}  // namespace

SceneRecipe plateSceneRecipe() {
  SceneRecipe recipe;
  recipe.name = kPlateSceneName;
  // Captures nothing and makes its pointers afresh, so each run builds a separate picker.
  // buildWorld must set `picker` before it is dereferenced for buildScreen.
  recipe.stages.push_back([](SceneBuild& b) {
    ColorSelector* picker = nullptr;
    MeshRenderer* triangle = nullptr;
    buildWorld(b, picker, triangle);
    buildScreen(b, *picker);
  });
  return recipe;
}

}  // namespace kart
