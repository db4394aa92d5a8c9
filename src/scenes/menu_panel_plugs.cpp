#include "scenes/menu_panel_plugs.h"

#include "menu/start_camera.h"
#include "panels/camera_rotate.h"
#include "panels/load_scene.h"
#include "panels/message.h"
#include "panels/panel_language.h"
#include "panels/size_bg.h"
#include "platform/ui/ui_builder.h"

namespace kart::menu_scene {

void attachPopupMotion(SceneObject& popup, AudioSource& error, AudioSource& buy) {
  auto& motion = popup.addComponent<Message>();
  motion.error = &error;
  motion.buy = &buy;
}

SceneObject& buildLoadingScreen(SceneObject& canvas) {
  SceneObject& screen = ui::fill(canvas, "LoadScreen");
  ui::image(screen, {.sprite = "white", .color = {0.05f, 0.06f, 0.1f, 1}});
  SceneObject& picture = ui::rect(screen, {.name = "Intro", .size = {1280, 720}});
  UiImage& intro = ui::image(picture, {.sprite = "intro0", .raycastTarget = false});
  picture.addComponent<SizeBG>();
  SceneObject& bar = ui::rect(screen, {.name = "ProgressBack", .anchor = {0.5f, 0}, .position = {0, 60}, .size = {900, 24}});
  ui::image(bar, {.sprite = "bar", .color = {0, 0, 0, 0.6f}, .raycastTarget = false});
  UiImage& progress = ui::image(ui::fill(bar, "ProgressBar"), {.sprite = "fill", .color = {1, 0.8f, 0.2f, 1},
                                                               .fillMethod = FillMethod::Horizontal, .fillAmount = 0, .raycastTarget = false});
  auto& loader = screen.addComponent<LoadScene>();
  loader.id = 1;  // the race
  loader.intro = &intro;
  loader.progressBar = &progress;
  loader.introes = {Sprite{"intro0"}, Sprite{"intro1"}, Sprite{"intro2"}};
  screen.setActive(false);
  return screen;
}

void attachLanguagePanel(SceneObject& panel, StartCamera& menu) {
  auto& language = panel.addComponent<PanelLanguage>();
  if (SceneObject* title = panel.findChild("Title")) language.text = title->getComponent<UiText>();
  menu.panelLanguage = &language;
  Ref<PanelLanguage> l(&language);
  for (int n = 0; n < 8; ++n)
    if (SceneObject* b = panel.findChild("Language" + std::to_string(n)))
      b->getComponent<UiButton>()->onClick.push_back([l, n] {
        if (l) l->SetLanguage(n);
      });
}

void attachGarageDrag(SceneObject& kart) { kart.addComponent<CameraRotate>(); }

}  // namespace kart::menu_scene
