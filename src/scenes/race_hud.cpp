#include "scenes/built.h"
#include "scenes/race_hud.h"

#include <cmath>
#include <string>

#include "level/canister_pointer.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/ui_builder.h"
#include "race/buttons_controller.h"
#include "race/checkpoint_hint.h"
#include "race/checkpoints_controller.h"
#include "race/drive_control_names.h"
#include "race/health_controller.h"
#include "race/health_field.h"
#include "race/kart_controller.h"
#include "saved/game_ids.h"
#include "scenes/race_course.h"

namespace kart::race_scene {

namespace {

// Every text of the race screen carries a dark rim so that it reads over the sky, the grass, the
// asphalt and the barriers' white paint alike; plates sit behind the gauges and the controls.
constexpr float kRim = 2.5f;
constexpr Color kPlate{0.04f, 0.05f, 0.08f, 0.55f};

// The dial's marks follow the needle's rule in KartController (106 degrees at 0 km/h, 0.95 degree
// less for each km/h, up to the display's cap), so the needle points at the speed it shows.
float dialDegrees(float kmh) { return 106.0f - 0.95f * kmh; }

// A fill bar: the fill image on the gauge's back.
UiImage& bar(SceneObject& gauge, const std::string& name, Color color) {
  return ui::imageRect(gauge, {.name = name, .size = {220, 22}},
                       {.sprite = "fill", .color = color, .fillMethod = FillMethod::Horizontal, .raycastTarget = false});
}

SceneObject& panel(SceneObject& canvas, const std::string& name, const std::string& title, Ref<UiText>& titleText) {
  SceneObject& p = ui::rect(canvas, {.name = name, .size = {560, 340}});
  ui::image(p, {.sprite = "panel", .color = {0.15f, 0.18f, 0.25f, 0.95f}});
  titleText = &ui::textRect(p, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -50}, .size = {500, 60}},
                            {.text = title, .size = 44});
  p.setActive(false);
  return p;
}

// An arrow: a dark round pad (which takes the presses) with the arrow on it.
ButtonsController& control(SceneObject& canvas, const char* name, const std::string& sprite, Vec2 anchor, Vec2 position,
                           Vec2 size) {
  SceneObject& o = ui::rect(canvas, {.name = name, .anchor = anchor, .position = position, .size = size});
  ui::image(o, {.sprite = "circle", .color = kPlate});
  UiImage& picture = ui::imageRect(o, {.name = "ArrowPicture", .size = size * 0.72f},
                                   {.sprite = sprite, .color = ButtonsController::kArrowReleased, .raycastTarget = false});
  auto& b = o.addComponent<ButtonsController>();
  b.arrowPicture = &picture;
  return b;
}

// Marks every 20 km/h, longer and numbered every 40, from 0 to the display's cap.
void dialScale(SceneObject& dial) {
  constexpr float kRadius = 92;
  for (int kmh = 0; kmh <= static_cast<int>(KartController::kMaxDisplaySpeed); kmh += 20) {
    bool major = kmh % 40 == 0;
    float length = major ? 16.0f : 10.0f;
    // The pivot lies below the mark, at the dial's centre, so turning the mark swings it round.
    SceneObject& mark = ui::rect(dial, {.name = "Mark", .pivot = {0.5f, -(kRadius - length) / length},
                                        .size = {major ? 4.0f : 3.0f, length}});
    mark.transform().setLocalRotation(eulerDegrees(0, 0, dialDegrees(static_cast<float>(kmh))));
    ui::image(mark, {.sprite = "white", .color = {1, 1, 1, major ? 0.95f : 0.6f}, .raycastTarget = false});
    if (!major) continue;
    float a = glm::radians(dialDegrees(static_cast<float>(kmh)));
    Vec2 at = Vec2(-std::sin(a), std::cos(a)) * (kRadius - 30);
    ui::textRect(dial, {.name = "MarkText", .position = at, .size = {44, 22}},
                 {.text = std::to_string(kmh), .size = 17, .color = {0.85f, 0.9f, 1, 1}});
  }
}

}  // namespace

void buildHud(SceneBuild& build, RaceParts& parts) {
  KartController& kc = scenes::built(parts.kartController);
  SceneObject& canvas = build.root("Canvas");
  // A portrait window gets the layout of a 4:3 screen, taller: the corners never meet.
  canvas.addComponent<Canvas>().minWidth = kHudMinWidth;

  // Steering arrows bottom left, the forward and reverse arrows above them, pedals bottom right.
  parts.leftArrow = &control(canvas, controls::kLeftArrow, "arrow_left", {0, 0}, {110, 110}, {150, 150}).object();
  parts.rightArrow = &control(canvas, controls::kRightArrow, "arrow_right", {0, 0}, {290, 110}, {150, 150}).object();
  parts.forwardArrow = &control(canvas, controls::kForwardArrow, "arrow_up", {0, 0}, {110, 290}, {110, 110}).object();
  parts.reverseArrow = &control(canvas, controls::kReverseArrow, "arrow_down", {0, 0}, {290, 290}, {110, 110}).object();
  // The two pedals differ at a glance: a squat red brake, a tall green accelerator.
  struct PedalLook {
    const char* name;
    float x, mirror;
    const char* sprite;
    Color color;
    Ref<SceneObject>& made;
  };
  for (const PedalLook& p :
       {PedalLook{controls::kReversePedal, -310, -1, "brake_pedal", kBrakeColor, parts.reversePedal},
        PedalLook{controls::kForwardPedal, -130, 1, "accelerator_pedal", kAcceleratorColor, parts.forwardPedal}}) {
    SceneObject& o = ui::rect(canvas, {.name = p.name, .anchor = {1, 0}, .position = {p.x, 140}, .size = {130, 200}});
    o.transform().setLocalScale({p.mirror, 1, 1});
    ui::image(o, {.color = {1, 1, 1, 0.01f}});  // the touch area
    SceneObject& picture = ui::rect(o, {.name = "PedalPicture", .size = {130, 200}});
    ui::image(picture, {.sprite = p.sprite, .color = p.color, .raycastTarget = false});
    o.addComponent<ButtonsController>().pedal = &picture;
    p.made = &o;
  }

  SceneObject& dial = ui::rect(canvas, {.name = "Speedometer", .anchor = {0.5f, 0}, .position = {0, 110}, .size = {200, 200}});
  ui::image(dial, {.sprite = "circle", .color = {0.04f, 0.05f, 0.1f, 0.78f}, .raycastTarget = false});
  dialScale(dial);
  parts.speedometer = &dial;
  kc.kmhText = &ui::textRect(dial, {.name = "SpeedText", .position = {0, -45}, .size = {160, 50}},
                             {.text = "0", .size = 40, .outline = kRim});
  SceneObject& needle = ui::rect(dial, {.name = "Needle", .pivot = {0.5f, 0}, .size = {8, 85}});
  needle.transform().setLocalRotation(eulerDegrees(0, 0, dialDegrees(0)));
  ui::image(needle, {.sprite = "bar", .color = {1, 0.2f, 0.1f, 1}, .raycastTarget = false});
  kc.arrow = needle.getComponent<UiRect>();

  kc.timer = &ui::textRect(canvas, {.name = "RaceClock", .anchor = {0.5f, 1}, .position = {0, -40}, .size = {320, 60}},
                           {.text = "00:00:00", .size = 48, .outline = kRim});

  SceneObject& coins = ui::rect(canvas, {.name = "Coins", .anchor = {0, 1}, .position = {60, -40}, .size = {50, 50}});
  ui::image(coins, {.sprite = "coin", .raycastTarget = false});
  kc.money = &ui::textRect(coins, {.name = "CoinsText", .anchor = {1, 0.5f}, .position = {70, 0}, .size = {120, 50}},
                           {.text = "0", .size = 40, .align = TextAlign::Left, .outline = kRim});

  // The gauges: one dark plate behind icon and bar, the icon in its own colour, the fills on top.
  auto gauge = [&canvas](const char* name, const char* iconName, const char* icon, Color iconColor, float y) -> SceneObject& {
    SceneObject& g = ui::rect(canvas, {.name = name, .anchor = {0, 1}, .position = {170, y}, .size = {220, 22}});
    ui::imageRect(g, {.name = "Plate", .position = {-19, 0}, .size = {270, 34}},
                  {.sprite = "bar", .color = kPlate, .raycastTarget = false});
    ui::image(g, {.sprite = "bar", .color = {0.02f, 0.02f, 0.03f, 0.85f}, .raycastTarget = false});
    ui::imageRect(g, {.name = iconName, .anchor = {0, 0.5f}, .position = {-25, 0}, .size = {30, 30}},
                  {.sprite = icon, .color = iconColor, .raycastTarget = false});
    return g;
  };
  SceneObject& gasoline = gauge("Gasoline Gauge", "FuelIcon", "fuel", {1, 0.7f, 0.25f, 1}, -110);
  kc.gasolineBar = &bar(gasoline, "GasolineBar", {1, 0.6f, 0.1f, 1});
  SceneObject& health = gauge("Health Gauge", "HeartIcon", "heart", {1, 0.35f, 0.4f, 1}, -150);
  parts.healthBarBG = &bar(health, "HealthBarBG", {1, 0.9f, 0.6f, 1});
  parts.healthBar = &bar(health, "HealthBar", {0.2f, 0.9f, 0.3f, 1});

  parts.lapText = &ui::textRect(canvas, {.name = "Laps", .anchor = {1, 1}, .position = {-200, -40}, .size = {160, 60}},
                                {.text = "1/3", .size = 44, .outline = kRim});

  // Between the gauges (narrow enough to pass them on a 4:3 screen) and the low-fuel warning,
  // clear of the split under the clock.
  UiText& banner = ui::textRect(canvas, {.name = "LastLap", .anchor = {0.5f, 1}, .position = {0, -138}, .size = {380, 72}},
                                {.text = "LAST LAP", .size = 72, .color = {0.9f, 1, 0, 0}, .outline = 3.5f});
  banner.setEnabled(false);  // shown when the third lap starts
  parts.lastLapBanner = &banner;

  // Large and on a plate of its own, in the middle of the view where the eyes are.
  SceneObject& warning = ui::rect(canvas, {.name = "LowGasoline", .position = {0, 140}, .size = {400, 84}, .active = false});
  // The plate is a child, inset, so that the blinking frame the warning gets (race_hazards.cpp) rims it.
  ui::imageRect(warning, {.name = "Plate", .size = {388, 72}},
                {.sprite = "panel", .color = {0.25f, 0.02f, 0.0f, 0.72f}, .raycastTarget = false});
  ui::imageRect(warning, {.name = "WarningIcon", .anchor = {0, 0.5f}, .position = {44, 0}, .size = {48, 48}},
                {.sprite = "fuel", .color = {1, 0.75f, 0.2f, 1}, .raycastTarget = false});
  parts.lowFuelText = &ui::textRect(warning, {.name = "WarningText", .position = {28, 0}, .size = {320, 84}},
                                    {.text = "LOW FUEL", .size = 56, .color = {1, 0.45f, 0.1f, 1}, .outline = 3});
  kc.gas = &warning;
  // Where to find fuel: an arrow on its own plate beside the warning, toward the nearest canister.
  SceneObject& pointer = ui::rect(warning, {.name = "CanisterPointer", .anchor = {1, 0.5f}, .position = {52, 0}, .size = {84, 84}});
  ui::image(pointer, {.sprite = "circle", .color = {0.25f, 0.02f, 0.0f, 0.72f}, .raycastTarget = false});
  SceneObject& arrow = ui::rect(pointer, {.name = "CanisterArrow", .size = {60, 60}});
  ui::image(arrow, {.sprite = "arrow_up", .color = {1, 0.75f, 0.2f, 1}, .raycastTarget = false});
  auto& pointTo = warning.addComponent<CanisterPointer>();
  pointTo.kart = &kc;
  pointTo.arrow = arrow.getComponent<UiRect>();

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
  SceneObject& pausePanel = panel(canvas, "PanelPause", "PAUSED", parts.pauseTitle);
  kc.panelPause = &pausePanel;

  ui::imageRect(canvas, {.name = "PausePlate", .anchor = {1, 1}, .position = {-60, -45}, .size = {84, 84}},
                {.sprite = "circle", .color = kPlate, .raycastTarget = false});
  SceneObject& pause =
      ui::rect(canvas, {.name = names::kPauseButton, .anchor = {1, 1}, .position = {-60, -45}, .size = {60, 60}});
  kc.pause = &ui::image(pause, {.sprite = "pause"});
  kc.sprites = {Sprite{"pause"}, Sprite{"play"}};
  Ref<KartController> kart(&kc);
  parts.pause = &ui::button(pause, {.onClick =
                                        [kart] {
                                          if (KartController* k = kart.get()) k->Pause();
                                        }})
                     .button;
  parts.pauseButton = &pause;

  // The rest of the wiring between the kart, the course and the screen.
  kc.Gasoline = {parts.canisters[0], parts.canisters[1]};
  scenes::built(parts.health).healthBar = parts.healthBar;
  scenes::built(parts.health).healthBarBG = parts.healthBarBG;
  for (const Ref<HealthField>& field : parts.healingFields) field->healthController = parts.health;

  CheckpointsController& cc = scenes::built(parts.checkpointsController);
  cc.kart = parts.kart;
  cc.markerTemplate = checkpointMarker();
  cc.coins = coinSet();
  cc.checkpoint = parts.checkpointSound;
  cc.finish = parts.finishSound;
  cc.text = parts.lapText;
  cc.lastCircleText = parts.lastLapBanner;
}

}  // namespace kart::race_scene
