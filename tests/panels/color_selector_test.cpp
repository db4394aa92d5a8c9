// The plate scene: zones, hues, the triangle's mix, swatches, the value texts and saving.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "panels/color_selector.h"
#include "panels/start_camera_back_number.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/store/memory_store.h"
#include "scenes/plate_scene.h"
#include "scenes/scene_catalog.h"

namespace kart::test {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void expectColor(Color c, Color expected, float tolerance, const std::string& what) {
  EXPECT_NEAR(c.r, expected.r, tolerance) << what;
  EXPECT_NEAR(c.g, expected.g, tolerance) << what;
  EXPECT_NEAR(c.b, expected.b, tolerance) << what;
}

class Plate : public ::testing::Test {
 protected:
  Plate() {
    world.setStore(&store);
    registerGameScenes(registry);
    world.setSceneRegistry(&registry);
    physics = PhysicsWorld::create(world);
  }
  ~Plate() override {
    world.clear();
    physics.reset();
  }
  void open() {
    world.loadScene(kPlateScene);
    world.flushSceneLoad();
    world.runFrame(0.02);
    picker = world.find("Picker")->getComponent<ColorSelector>();
    controller = world.find("Canvas")->getComponent<StartCameraBackNumber>();
  }
  // Sets where the ray last hit and presses off the picker, so that only that point counts.
  void pressAt(Vec2 local) {
    picker->localPosition = local;
    picker->onPointerDown({0, Vec2(2, 2), Vec2(0)});
  }
  void dragTo(Vec2 local) {
    picker->localPosition = local;
    world.runFrame(0.02);
  }
  void release() { picker->onPointerUp({}); }
  std::string valueText(std::size_t c) { return picker->value[c]->text; }

  MemoryStore store;
  SceneRegistry registry;
  World world;
  std::unique_ptr<PhysicsWorld> physics;
  ColorSelector* picker = nullptr;
  StartCameraBackNumber* controller = nullptr;
};

TEST_F(Plate, StartsAtTheGaragePlatesColourAndRaysThroughTheScreenFindThePicker) {
  open();
  EXPECT_EQ(picker->text->text, "FFFFFF") << "no colour saved yet: the garage's white plate";
  for (std::size_t c = 0; c < 3; ++c) EXPECT_EQ(valueText(c), "255");
  // The picker stands in the middle of the room left of the values panel, 215 px left of the
  // screen's centre at 1280 x 720; 180 px to its right: local x 0.25 (the camera stands 2.6 in
  // front with a 60 degree view, so 360 px cover 1.5 world units, 0.5 local).
  struct Case {
    Vec2 pixel;
    Vec2 local;
    std::uint8_t zone;
  } cases[] = {{{425, 360}, {0, 0}, 2}, {{605, 360}, {0.25f, 0}, 1}, {{425, 180}, {0, -0.25f}, 1}, {{644, 360}, {0.30417f, 0}, 0}};
  for (const Case& c : cases) {
    world.input().pointerPosition = c.pixel;
    picker->onPointerDown({0, c.pixel, Vec2(0)});
    EXPECT_NEAR(picker->localPosition.x, c.local.x, 0.003f) << c.pixel.x << "," << c.pixel.y;
    EXPECT_NEAR(picker->localPosition.y, c.local.y, 0.003f) << c.pixel.x << "," << c.pixel.y;
    EXPECT_EQ(picker->click, c.zone) << c.pixel.x << "," << c.pixel.y;
    release();
  }
  const Vec2 before = picker->localPosition;
  picker->onPointerDown({0, Vec2(2, 2), Vec2(0)});
  EXPECT_EQ(picker->localPosition, before) << "a ray that hits nothing leaves the last point";
}

TEST_F(Plate, PressZonesAtTheirBoundaries) {
  open();
  struct Case {
    float r;
    std::uint8_t zone;
  } cases[] = {{0, 2}, {0.2f, 2}, {0.2001f, 1}, {0.25f, 1}, {0.2999f, 1}, {0.3f, 0}, {0.5f, 0}};
  for (const Case& c : cases) {
    pressAt({0, c.r});
    EXPECT_EQ(picker->click, c.zone) << c.r;
    release();
    if (c.r == 0.2f || c.r == 0.3f) continue;  // off the axis a boundary is a matter of rounding
    pressAt({c.r * std::sin(1.0f), c.r * std::cos(1.0f)});
    EXPECT_EQ(picker->click, c.zone) << c.r << " off the axis";
    release();
  }
  // Outside every zone a drag only refreshes the texts.
  pressAt({0.45f, 0});
  dragTo({0.45f, 0});
  EXPECT_EQ(picker->finalColor, (Color{1, 1, 1, 1}));
}

TEST_F(Plate, TheRingsAnglesGiveTheirHues) {
  struct Case {
    float angle;
    Color hue;
  } cases[] = {{0, {1, 0, 0, 1}},           {kPi / 2, {0.4997f, 1, 0, 1}}, {kPi, {0, 0.9992f, 1, 1}},
               {-kPi / 2, {0.4997f, 0, 1, 1}}, {kPi / 3, {0.9997f, 1, 0, 1}}, {-0.01f, {1, 0, 0.00955f, 1}}};
  for (const Case& c : cases) expectColor(ColorSelector::hueForAngle(c.angle), c.hue, 2e-3f, std::to_string(c.angle));
}

TEST_F(Plate, DraggingTheRingTurnsTheHandleAndRecoloursTheTriangle) {
  open();
  pressAt({0.25f, 0});
  dragTo({0.25f, 0});
  expectColor(picker->selectedColor, {0.4997f, 1, 0, 1}, 2e-3f, "hue to the right");
  const Vec3 h = picker->handle->transform().localPosition();
  EXPECT_NEAR(h.x, 0.225f, 1e-4f);
  EXPECT_NEAR(h.y, 0, 1e-4f);
  MeshRenderer& triangle = *picker->ColorCircle;
  EXPECT_EQ(triangle.material.getColor("_Color"), picker->selectedColor);
  EXPECT_EQ(triangle.mesh->colors[0], picker->selectedColor);
  EXPECT_EQ(triangle.mesh->colors[1], (Color{1, 1, 1, 1})) << "the white corner stays";
  release();
}

TEST_F(Plate, TheTrianglesCornersGiveHueWhiteAndBlack) {
  open();
  pressAt({0, 0.1f});
  dragTo({0.25f, 0});  // a press in the triangle keeps its zone while it drags
  EXPECT_EQ(picker->click, 2);
  release();
  pressAt({0, 0.25f});  // hue red from the top of the ring
  dragTo({0, 0.25f});
  release();
  struct Case {
    Vec2 local;
    Color expected;
    const char* hex;
  } cases[] = {{{0, 0.125f}, {1, 0, 0, 1}, "FF0000"}, {{-0.145f, -0.145f}, {1, 1, 1, 1}, "FFFFFF"}, {{0.145f, -0.145f}, {0, 0, 0, 1}, "000000"}};
  // The white and black corners lie just outside the triangle's press zone (radius 0.205):
  // a drag that began inside reaches them.
  for (const Case& c : cases) {
    pressAt({0, 0});
    dragTo(c.local);
    expectColor(picker->finalColor, c.expected, 2e-3f, c.hex);
    EXPECT_EQ(picker->text->text, c.hex);
    EXPECT_EQ(picker->colorBox->color, picker->finalColor);
    EXPECT_EQ(picker->innerDelta, c.local);
    release();
  }
  world.runFrame(0.02);  // the marker moves on the physics step
  const Vec3 marker = world.find("Marker")->transform().position();
  EXPECT_NEAR(marker.x, 3 * 0.145f, 1e-4f);
  EXPECT_NEAR(marker.y, 0.8f - 3 * 0.145f, 1e-4f);
}

TEST_F(Plate, ASwatchMovesTheRingAndTheMarkerToItsColour) {
  open();
  picker->SetFinalColor(6);  // blue swatch
  const Color swatch = picker->colors->child(6).getComponent<UiImage>()->color;
  EXPECT_EQ(picker->finalColor, swatch);
  EXPECT_FLOAT_EQ(picker->slider[2]->value(), swatch.b);
  // Mixing again where the marker now stands gives the swatch back: hue, white and black agree.
  expectColor(picker->selectedColor, {0, 0.3333f, 1, 1}, 4e-3f, "the hue of the blue swatch");
  const Vec3 h = picker->handle->transform().localPosition();
  EXPECT_NEAR(std::hypot(h.x, h.y), 0.225f, 1e-4f) << "the handle stays on the ring";
  pressAt(picker->innerDelta);
  dragTo(picker->innerDelta);
  expectColor(picker->finalColor, swatch, 4e-3f, "the marker's point mixes the swatch");
  release();
  picker->SetFinalColor(99);  // no such swatch: nothing
  expectColor(picker->finalColor, swatch, 4e-3f, "no such swatch");
  // The corners: white, black and a pure hue put the marker on the triangle's corners.
  struct Corner {
    Color colour;
    Vec2 point;
  } corners[] = {{{1, 1, 1, 1}, {-0.145f, -0.145f}}, {{0, 0, 0, 1}, {0.145f, -0.145f}}, {{1, 0, 0, 1}, {0, 0.125f}}};
  for (const Corner& c : corners) {
    picker->ShowColor(c.colour);
    EXPECT_NEAR(picker->innerDelta.x, c.point.x, 2e-3f);
    EXPECT_NEAR(picker->innerDelta.y, c.point.y, 2e-3f);
  }
}

TEST_F(Plate, OpensWithTheSavedColourAndTheBoughtPlateText) {
  store.setFloat("R", 0.2f);
  store.setFloat("G", 0.45f);
  store.setFloat("B", 0.95f);
  store.setString("BackNumber", "ZOOM");
  open();
  EXPECT_EQ(picker->text->text, ColorSelector::hexCode({0.2f, 0.45f, 0.95f, 1}));
  EXPECT_FLOAT_EQ(picker->slider[1]->value(), 0.45f);
  expectColor(picker->colorBox->color, {0.2f, 0.45f, 0.95f, 1}, 1e-5f, "the preview");
  EXPECT_EQ(controller->plateText->text, "ZOOM");
}

TEST_F(Plate, ValueTextsCutTowardZeroAndSaveStoresTheSliders) {
  store.setInt("Sound", 40);
  store.setString("L_0", "Jouer");
  store.setString("L_32", "Conserver");
  open();
  EXPECT_FLOAT_EQ(controller->click->volume, 0.4f);
  EXPECT_EQ(controller->but->text, "Conserver");
  picker->colors->child(0).getComponent<UiImage>()->color = {1, 0.5f, 0, 1};
  picker->SetFinalColor(0);
  EXPECT_EQ(valueText(0), "255");
  EXPECT_EQ(valueText(1), "127");
  EXPECT_EQ(valueText(2), "0");
  EXPECT_EQ(picker->text->text, "FF8000");
  controller->Save();
  world.runFrame(0.02);
  EXPECT_FLOAT_EQ(store.getFloat("R"), 1);
  EXPECT_FLOAT_EQ(store.getFloat("G"), 0.5f);
  EXPECT_FLOAT_EQ(store.getFloat("B"), 0);
  EXPECT_EQ(world.activeSceneIndex(), kMenuScene);
}

TEST_F(Plate, BackKeyAndBackButtonLeaveWithoutSaving) {
  store.setFloat("R", 0.25f);
  for (bool key : {true, false}) {
    open();
    picker->SetFinalColor(2);
    if (key) world.input().backPressed = true;
    else controller->SceneMain();
    world.runFrame(0.02);
    world.input().backPressed = false;
    EXPECT_EQ(world.activeSceneIndex(), kMenuScene) << key;
    EXPECT_FLOAT_EQ(store.getFloat("R"), 0.25f) << key;
    EXPECT_FALSE(store.hasKey("G"));
  }
}

}  // namespace
}  // namespace kart::test
