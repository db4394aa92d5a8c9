#include "scenes/menu_panel_plugs.h"

#include "menu/start_camera.h"
#include "panels/camera_rotate.h"
#include "panels/message.h"
#include "panels/panel_language.h"
#include "platform/ui/ui_builder.h"

namespace kart::menu_scene {

void attachPopupMotion(SceneObject& popup, AudioSource& error, AudioSource& buy) {
  auto& motion = popup.addComponent<Message>();
  motion.error = &error;
  motion.buy = &buy;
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
