#include "scenes/menu_panel_plugs.h"

#include "menu/start_camera.h"
#include "platform/ui/ui_builder.h"

namespace kart::menu_scene {

void attachPopupMotion(SceneObject& popup, AudioSource& error, AudioSource& buy) {
  (void)popup;
  (void)error;
  (void)buy;
}

SceneObject& buildLoadingScreen(SceneObject& canvas) {
  SceneObject& screen = ui::fill(canvas, "LoadScreen");
  ui::image(screen, {.sprite = "white", .color = {0.05f, 0.06f, 0.1f, 1}});
  ui::image(ui::fill(screen, "Intro"), {.sprite = "white", .color = {0.2f, 0.3f, 0.5f, 1}, .raycastTarget = false});
  SceneObject& bar = ui::rect(screen, {.name = "ProgressBack", .anchor = {0.5f, 0}, .position = {0, 60}, .size = {900, 24}});
  ui::image(bar, {.sprite = "bar", .color = {0, 0, 0, 0.6f}, .raycastTarget = false});
  ui::image(ui::fill(bar, "ProgressBar"), {.sprite = "fill", .color = {1, 0.8f, 0.2f, 1}, .fillMethod = FillMethod::Horizontal,
                                           .fillAmount = 0, .raycastTarget = false});
  screen.setActive(false);
  return screen;
}

void attachLanguagePanel(SceneObject& panel, StartCamera& menu) {
  (void)panel;
  (void)menu;
}

void attachGarageDrag(SceneObject& kart) { (void)kart; }

}  // namespace kart::menu_scene
