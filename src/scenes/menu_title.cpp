#include "scenes/menu_title.h"

#include <string_view>

#include "platform/ui/ui_builder.h"

namespace kart::menu_scene {

void buildTitle(SceneObject& canvas) {
  // Under the energy bar, above the garage's kart: 4:1 like its picture.
  ui::imageRect(canvas, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -140}, .size = {400, 100}},
                {.sprite = "logo", .raycastTarget = false});
  // A round badge on each button's left end, half over its edge, so the caption keeps its room.
  struct Badge {
    const char* button;
    const char* icon;
  };
  for (const Badge& b : {Badge{"Play", "play"}, Badge{"Shop", "cart"}, Badge{"Achievements", "trophy"}, Badge{"Options", "gear"},
                         Badge{"Games", "star"}}) {
    SceneObject* button = canvas.findChild(b.button);
    if (!button) continue;
    const bool big = std::string_view(b.button) == "Play";
    const float side = big ? 64.0f : 40.0f;
    SceneObject& badge = ui::rect(*button, {.name = "Badge", .anchor = {0, 0.5f}, .position = {big ? 8.0f : -4.0f, 0}, .size = {side, side}});
    ui::image(badge, {.sprite = "circle", .color = {0.06f, 0.08f, 0.14f, 0.85f}, .raycastTarget = false});
    ui::imageRect(badge, {.name = "Icon", .size = Vec2(side * 0.6f)}, {.sprite = b.icon, .color = {1, 1, 1, 0.95f}, .raycastTarget = false});
  }
}

}  // namespace kart::menu_scene
