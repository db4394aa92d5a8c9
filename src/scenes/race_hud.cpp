#include "scenes/race_hud.h"

#include <string>
#include <tuple>

#include "platform/physics/rigid_body.h"
#include "platform/ui/ui_builder.h"
#include "race/buttons_controller.h"
#include "race/checkpoint_hint.h"
#include "race/checkpoints_controller.h"
#include "race/drive_control_names.h"
#include "race/health_controller.h"
#include "race/health_field.h"
#include "race/kart_controller.h"
#include "scenes/race_course.h"

namespace kart::race_scene {

namespace {

// A fill bar: the fill image on the gauge's back.
UiImage& bar(SceneObject& gauge, const std::string& name, Color color) {
  return ui::imageRect(gauge, {.name = name, .size = {220, 22}},
                       {.sprite = "fill", .color = color, .fillMethod = FillMethod::Horizontal, .raycastTarget = false});
}

SceneObject& panel(SceneObject& canvas, const std::string& name, const std::string& title) {
  SceneObject& p = ui::rect(canvas, {.name = name, .size = {560, 340}});
  ui::image(p, {.sprite = "panel", .color = {0.15f, 0.18f, 0.25f, 0.95f}});
  ui::textRect(p, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -50}, .size = {500, 60}}, {.text = title, .size = 44});
  p.setActive(false);
  return p;
}

ButtonsController& control(SceneObject& canvas, const char* name, const std::string& sprite, Vec2 anchor, Vec2 position,
                           Vec2 size) {
  SceneObject& o = ui::rect(canvas, {.name = name, .anchor = anchor, .position = position, .size = size});
  ui::image(o, {.sprite = sprite, .color = {1, 1, 1, 0.75f}});
  return o.addComponent<ButtonsController>();
}

}  // namespace

void buildHud(SceneBuild& build, RaceParts& parts) {
  KartController& kc = *parts.kartController;
  SceneObject& canvas = build.root("Canvas");
  canvas.addComponent<Canvas>();

  // Steering arrows bottom left, the forward and reverse arrows above them, pedals bottom right.
  control(canvas, controls::kLeftArrow, "arrow_left", {0, 0}, {110, 110}, {150, 150});
  control(canvas, controls::kRightArrow, "arrow_right", {0, 0}, {290, 110}, {150, 150});
  control(canvas, controls::kForwardArrow, "arrow_up", {0, 0}, {110, 290}, {110, 110});
  control(canvas, controls::kReverseArrow, "arrow_down", {0, 0}, {290, 290}, {110, 110});
  for (const auto& [name, x, mirror] :
       {std::tuple{controls::kReversePedal, -310.0f, -1.0f}, std::tuple{controls::kForwardPedal, -130.0f, 1.0f}}) {
    SceneObject& o = ui::rect(canvas, {.name = name, .anchor = {1, 0}, .position = {x, 140}, .size = {130, 200}});
    o.transform().setLocalScale({mirror, 1, 1});
    ui::image(o, {.color = {1, 1, 1, 0.01f}});  // the touch area
    SceneObject& picture = ui::rect(o, {.name = "PedalPicture", .size = {130, 200}});
    ui::image(picture, {.sprite = "pedal", .color = {0.9f, 0.9f, 0.9f, 0.9f}, .raycastTarget = false});
    o.addComponent<ButtonsController>().pedal = &picture;
  }

  SceneObject& dial = ui::rect(canvas, {.name = "Speedometer", .anchor = {0.5f, 0}, .position = {0, 110}, .size = {200, 200}});
  ui::image(dial, {.sprite = "circle", .color = {0.05f, 0.05f, 0.1f, 0.6f}, .raycastTarget = false});
  kc.kmhText = &ui::textRect(dial, {.name = "SpeedText", .position = {0, -45}, .size = {160, 50}}, {.text = "0", .size = 40});
  SceneObject& needle = ui::rect(dial, {.name = "Needle", .pivot = {0.5f, 0}, .size = {8, 85}});
  needle.transform().setLocalRotation(eulerDegrees(0, 0, 106));
  ui::image(needle, {.sprite = "bar", .color = {1, 0.2f, 0.1f, 1}, .raycastTarget = false});
  kc.arrow = needle.getComponent<UiRect>();

  kc.timer = &ui::textRect(canvas, {.name = "RaceClock", .anchor = {0.5f, 1}, .position = {0, -40}, .size = {320, 60}},
                           {.text = "00:00:00", .size = 48});

  SceneObject& coins = ui::rect(canvas, {.name = "Coins", .anchor = {0, 1}, .position = {60, -40}, .size = {50, 50}});
  ui::image(coins, {.sprite = "coin", .raycastTarget = false});
  kc.money = &ui::textRect(coins, {.name = "CoinsText", .anchor = {1, 0.5f}, .position = {70, 0}, .size = {120, 50}},
                           {.text = "0", .size = 40, .align = TextAlign::Left});

  // The gauges: a dark back, the icon left of it, the fills on top.
  auto gauge = [&canvas](const char* name, const char* iconName, const char* icon, float y) -> SceneObject& {
    SceneObject& g = ui::rect(canvas, {.name = name, .anchor = {0, 1}, .position = {170, y}, .size = {220, 22}});
    ui::image(g, {.sprite = "bar", .color = {0.1f, 0.1f, 0.1f, 0.6f}, .raycastTarget = false});
    ui::imageRect(g, {.name = iconName, .anchor = {0, 0.5f}, .position = {-25, 0}, .size = {30, 30}},
                  {.sprite = icon, .raycastTarget = false});
    return g;
  };
  SceneObject& gasoline = gauge("Gasoline Gauge", "FuelIcon", "fuel", -110);
  kc.gasolineBar = &bar(gasoline, "GasolineBar", {1, 0.6f, 0.1f, 1});
  SceneObject& health = gauge("Health Gauge", "HeartIcon", "heart", -145);
  parts.healthBarBG = &bar(health, "HealthBarBG", {1, 0.9f, 0.6f, 1});
  parts.healthBar = &bar(health, "HealthBar", {0.2f, 0.9f, 0.3f, 1});

  parts.lapText = &ui::textRect(canvas, {.name = "Laps", .anchor = {1, 1}, .position = {-200, -40}, .size = {160, 60}},
                                {.text = "1/3", .size = 44});

  UiText& banner = ui::textRect(canvas, {.name = "LastLap", .anchor = {0.5f, 1}, .position = {0, -150}, .size = {600, 90}},
                                {.text = "LAST LAP", .size = 72, .color = {0.9f, 1, 0, 0}});
  banner.setEnabled(false);  // shown when the third lap starts
  parts.lastLapBanner = &banner;

  SceneObject& warning = ui::rect(canvas, {.name = "LowGasoline", .position = {0, 140}, .size = {300, 60}, .active = false});
  ui::text(warning, {.text = "LOW FUEL", .size = 40, .color = {1, 0.3f, 0.1f, 1}});
  kc.gas = &warning;

  SceneObject& hint = ui::rect(canvas, {.name = "Hint", .position = {0, 40}, .size = {90, 90}});
  ui::image(hint, {.sprite = "arrow_up", .color = {1, 1, 1, 0}, .raycastTarget = false});
  hint.addComponent<CheckpointHint>().kart = parts.body;

  // The HUD buttons of the race set-up (race_level.cpp) go on this layer, under the panels.
  parts.canvas = &canvas;
  parts.levelHud = &ui::fill(canvas, "LevelHud");

  // Above the race screen: the dimmed background, then the pause panel, then the pause button.
  // The results and the revive offer are on the panels' canvas above (race_panels.cpp).
  SceneObject& bg = ui::fill(canvas, "PanelBG");
  ui::image(bg, {.sprite = "white", .color = {0, 0, 0, 0.5f}});
  bg.setActive(false);
  kc.bg = &bg;
  SceneObject& pausePanel = panel(canvas, "PanelPause", "PAUSED");
  kc.panelPause = &pausePanel;

  SceneObject& pause = ui::rect(canvas, {.name = "pause", .anchor = {1, 1}, .position = {-60, -45}, .size = {80, 80}});
  kc.pause = &ui::image(pause, {.sprite = "pause"});
  kc.sprites = {Sprite{"pause"}, Sprite{"play"}};
  Ref<KartController> kart(&kc);
  ui::button(pause, {.onClick = [kart] {
                       if (KartController* k = kart.get()) k->Pause();
                     }});
  parts.pauseButton = &pause;

  // The rest of the wiring between the kart, the course and the screen.
  kc.Gasoline = {parts.canisters[0], parts.canisters[1]};
  parts.health->healthBar = parts.healthBar;
  parts.health->healthBarBG = parts.healthBarBG;
  for (SceneObject* field : parts.healingFields) field->getComponent<HealthField>()->healthController = parts.health;

  CheckpointsController& cc = *parts.checkpointsController;
  cc.kart = parts.kart;
  cc.markerTemplate = checkpointMarker();
  cc.coins = coinSet();
  cc.checkpoint = parts.checkpointSound;
  cc.finish = parts.finishSound;
  cc.text = parts.lapText;
  cc.lastCircleText = parts.lastLapBanner;
}

}  // namespace kart::race_scene
