/*
 * Builds the same screen for two places, both through dress(): a filled child of the menu's
 * canvas, and a root with its own canvas for the replay. The picture and the fill bar are made
 * first, because the LoadScene component is handed pointers to them; KartIntroes is then handed
 * that loader and the camera.
 */
#include "scenes/loading_screen.h"

#include <cstdint>

#include "panels/kart_introes.h"
#include "panels/load_scene.h"
#include "panels/size_bg.h"
#include "platform/ui/ui_builder.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_rect.h"

namespace kart::scenes {

namespace {

// Above the race's HUD and panels.
constexpr int kReplaySortOrder = 10;

void dress(SceneObject& screen, std::uint8_t id, Camera* garage) {
  ui::image(ui::fill(screen, "Backdrop"), {.sprite = "white", .color = {0.05f, 0.06f, 0.1f, 1}});
  SceneObject& picture = ui::rect(screen, {.name = "Intro", .size = {1280, 720}});
  UiImage& intro = ui::image(picture, {.sprite = "intro0", .raycastTarget = false});
  picture.addComponent<SizeBG>();
  SceneObject& bar = ui::rect(screen, {.name = "ProgressBack", .anchor = {0.5f, 0}, .position = {0, 60}, .size = {900, 24}});
  ui::image(bar, {.sprite = "bar", .color = {0, 0, 0, 0.6f}, .raycastTarget = false});
  // Starts empty at fillAmount 0; the loader holds this image as its progressBar.
  UiImage& progress = ui::image(ui::fill(bar, "ProgressBar"), {.sprite = "fill", .color = {1, 0.8f, 0.2f, 1},
                                                               .fillMethod = FillMethod::Horizontal, .fillAmount = 0, .raycastTarget = false});
  auto& loader = screen.addComponent<LoadScene>();
  loader.id = id;
  loader.intro = &intro;
  loader.progressBar = &progress;
  loader.introes = {Sprite{"intro0"}, Sprite{"intro1"}, Sprite{"intro2"}};
  auto& pictures = screen.addComponent<KartIntroes>();
  pictures.loader = &loader;
  // Null for the replay screen, which is built without a garage camera.
  pictures.garage = garage;
  // Comes last, once both components have their references: activation starts the load, so the
  // caller receives a complete but idle screen.
  screen.setActive(false);
}

}  // namespace

SceneObject& buildLoadingScreen(SceneObject& canvas, Camera* garage) {
  SceneObject& screen = ui::fill(canvas, "LoadScreen");
  dress(screen, 1, garage);  // the race
  return screen;
}

SceneObject& buildReplayScreen(SceneBuild& build) {
  SceneObject& root = build.root("ReplayScreen");
  root.addComponent<Canvas>().sortOrder = kReplaySortOrder;
  dress(root, 2, nullptr);  // any id above 1 is the replay path
  return root;
}

}  // namespace kart::scenes
