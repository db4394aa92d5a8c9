#include "scenes/race_hud.h"

#include <string>
#include <tuple>

#include "platform/physics/rigid_body.h"
#include "race/buttons_controller.h"
#include "race/checkpoint_hint.h"
#include "race/checkpoints_controller.h"
#include "race/health_controller.h"
#include "race/health_field.h"
#include "race/kart_controller.h"
#include "scenes/race_course.h"

namespace kart::race_scene {

namespace {

// Where an element sits: anchored to a point of its parent (0..1), offset in canvas units.
struct Place {
  Vec2 anchor{0.5f, 0.5f};
  Vec2 position{0.0f};
  Vec2 size{100.0f, 100.0f};
};

SceneObject& element(SceneObject& parent, const std::string& name, Place p) {
  SceneObject& o = parent.createChild(name);
  auto& r = o.addComponent<UiRect>();
  r.anchorMin = r.anchorMax = p.anchor;
  r.anchoredPosition = p.position;
  r.sizeDelta = p.size;
  return o;
}

UiImage& image(SceneObject& o, const std::string& sprite, Color color = {1, 1, 1, 1}) {
  auto& i = o.addComponent<UiImage>();
  i.sprite = {sprite};
  i.color = color;
  return i;
}

UiText& label(SceneObject& o, const std::string& text, float size, Color color = {1, 1, 1, 1}) {
  auto& t = o.addComponent<UiText>();
  t.text = text;
  t.fontSize = size;
  t.color = color;
  return t;
}

SceneObject& fullScreen(SceneObject& parent, const std::string& name) {
  SceneObject& o = parent.createChild(name);
  auto& r = o.addComponent<UiRect>();
  r.anchorMin = {0, 0};
  r.anchorMax = {1, 1};
  r.sizeDelta = {0, 0};
  return o;
}

// A fill bar: dark back, then the fill image on top.
UiImage& bar(SceneObject& parent, const std::string& name, Color color) {
  SceneObject& o = element(parent, name, {{0.5f, 0.5f}, {0, 0}, {220, 22}});
  UiImage& fill = image(o, "fill", color);
  fill.fillMethod = FillMethod::Horizontal;
  fill.raycastTarget = false;
  return fill;
}

SceneObject& panel(SceneObject& canvas, const std::string& name, const std::string& title) {
  SceneObject& p = element(canvas, name, {{0.5f, 0.5f}, {0, 0}, {560, 340}});
  image(p, "panel", {0.15f, 0.18f, 0.25f, 0.95f});
  label(element(p, "Title", {{0.5f, 1}, {0, -50}, {500, 60}}), title, 44);
  p.setActive(false);
  return p;
}

ButtonsController& control(SceneObject& canvas, const std::string& name, const std::string& sprite, Place p) {
  SceneObject& o = element(canvas, name, p);
  image(o, sprite, {1, 1, 1, 0.75f});
  return o.addComponent<ButtonsController>();
}

}  // namespace

void buildHud(SceneBuild& build, RaceParts& parts) {
  KartController& kc = *parts.kartController;
  SceneObject& canvas = build.root("Canvas");
  canvas.addComponent<Canvas>();

  // Steering arrows bottom left, the forward and reverse arrows above them, pedals bottom right.
  control(canvas, "arrow_bg4", "arrow_left", {{0, 0}, {110, 110}, {150, 150}});
  control(canvas, "arrow_bg3", "arrow_right", {{0, 0}, {290, 110}, {150, 150}});
  control(canvas, "arrow_bg2", "arrow_up", {{0, 0}, {110, 290}, {110, 110}});
  control(canvas, "arrow_bg1", "arrow_down", {{0, 0}, {290, 290}, {110, 110}});
  for (const auto& [name, x, mirror] : {std::tuple{"pedal_1", -310.0f, -1.0f}, std::tuple{"pedal_2", -130.0f, 1.0f}}) {
    SceneObject& o = element(canvas, name, {{1, 0}, {x, 140}, {130, 200}});
    o.transform().setLocalScale({mirror, 1, 1});
    image(o, "", {1, 1, 1, 0.01f});  // the touch area
    SceneObject& picture = element(o, "PedalPicture", {{0.5f, 0.5f}, {0, 0}, {130, 200}});
    image(picture, "pedal", {0.9f, 0.9f, 0.9f, 0.9f}).raycastTarget = false;
    o.addComponent<ButtonsController>().pedal = &picture;
  }

  SceneObject& dial = element(canvas, "Speedometer", {{0.5f, 0}, {0, 110}, {200, 200}});
  image(dial, "circle", {0.05f, 0.05f, 0.1f, 0.6f}).raycastTarget = false;
  kc.kmhText = &label(element(dial, "SpeedText", {{0.5f, 0.5f}, {0, -45}, {160, 50}}), "0", 40);
  SceneObject& needle = element(dial, "Needle", {{0.5f, 0.5f}, {0, 0}, {8, 85}});
  needle.getComponent<UiRect>()->pivot = {0.5f, 0};
  needle.transform().setLocalRotation(eulerDegrees(0, 0, 106));
  image(needle, "bar", {1, 0.2f, 0.1f, 1}).raycastTarget = false;
  kc.arrow = needle.getComponent<UiRect>();

  kc.timer = &label(element(canvas, "RaceClock", {{0.5f, 1}, {0, -40}, {320, 60}}), "00:00:00", 48);

  SceneObject& coins = element(canvas, "Coins", {{0, 1}, {60, -40}, {50, 50}});
  image(coins, "coin").raycastTarget = false;
  UiText& coinText = label(element(coins, "CoinsText", {{1, 0.5f}, {70, 0}, {120, 50}}), "0", 40);
  coinText.align = TextAlign::Left;
  kc.money = &coinText;
  SceneObject& coinAnim = element(canvas, "CoinAnim", {{0, 1}, {60, -90}, {120, 40}});
  label(coinAnim, "+1", 32, {1, 0.85f, 0.2f, 1});
  coinAnim.setActive(false);
  parts.coinAnim = &coinAnim;

  SceneObject& gasoline = element(canvas, "Gasoline Gauge", {{0, 1}, {170, -110}, {220, 22}});
  image(gasoline, "bar", {0.1f, 0.1f, 0.1f, 0.6f}).raycastTarget = false;
  image(element(gasoline, "FuelIcon", {{0, 0.5f}, {-25, 0}, {30, 30}}), "fuel").raycastTarget = false;
  kc.gasolineBar = &bar(gasoline, "GasolineBar", {1, 0.6f, 0.1f, 1});

  SceneObject& health = element(canvas, "Health Gauge", {{0, 1}, {170, -145}, {220, 22}});
  image(health, "bar", {0.1f, 0.1f, 0.1f, 0.6f}).raycastTarget = false;
  image(element(health, "HeartIcon", {{0, 0.5f}, {-25, 0}, {30, 30}}), "heart").raycastTarget = false;
  parts.healthBarBG = &bar(health, "HealthBarBG", {1, 0.9f, 0.6f, 1});
  parts.healthBar = &bar(health, "HealthBar", {0.2f, 0.9f, 0.3f, 1});

  parts.lapText = &label(element(canvas, "Laps", {{1, 1}, {-200, -40}, {160, 60}}), "1/3", 44);

  UiText& banner = label(element(canvas, "LastLap", {{0.5f, 1}, {0, -150}, {600, 90}}), "LAST LAP", 72,
                         {0.9f, 1, 0, 0});
  banner.setEnabled(false);  // shown when the third lap starts
  parts.lastLapBanner = &banner;

  SceneObject& warning = element(canvas, "LowGasoline", {{0.5f, 0.5f}, {0, 140}, {300, 60}});
  label(warning, "LOW FUEL", 40, {1, 0.3f, 0.1f, 1});
  warning.setActive(false);
  kc.gas = &warning;

  SceneObject& hint = element(canvas, "Hint", {{0.5f, 0.5f}, {0, 40}, {90, 90}});
  image(hint, "arrow_up", {1, 1, 1, 0}).raycastTarget = false;
  hint.addComponent<CheckpointHint>().kart = parts.body;

  // Above the race screen: the dimmed background, then the panels, then the pause button.
  SceneObject& bg = fullScreen(canvas, "BG");
  image(bg, "white", {0, 0, 0, 0.5f});
  bg.setActive(false);
  kc.bg = &bg;
  SceneObject& pausePanel = panel(canvas, "PanelPause", "PAUSED");
  kc.panelPause = &pausePanel;
  // In the places of the revive offer and the results panel.
  kc.panelVideo = &panel(canvas, "PanelVideo", "CONTINUE?");
  SceneObject& results = panel(canvas, "PanelResults", "RESULTS");
  kc.panelResults = &results;
  parts.panelResults = &results;

  SceneObject& pause = element(canvas, "pause", {{1, 1}, {-60, -45}, {80, 80}});
  kc.pause = &image(pause, "pause");
  kc.sprites = {Sprite{"pause"}, Sprite{"play"}};
  auto& button = pause.addComponent<UiButton>();
  Ref<KartController> kart(&kc);
  button.onClick.push_back([kart] {
    if (KartController* k = kart.get()) k->Pause();
  });

  // The rest of the wiring between the kart, the course and the screen.
  kc.panelResults = &results;
  kc.Gasoline = {parts.canisters[0], parts.canisters[1]};
  parts.health->healthBar = parts.healthBar;
  parts.health->healthBarBG = parts.healthBarBG;
  for (SceneObject* field : parts.healingFields) field->getComponent<HealthField>()->healthController = parts.health;

  CheckpointsController& cc = *parts.checkpointsController;
  cc.kart = parts.kart;
  cc.markerTemplate = checkpointMarker();
  cc.panelResults = &results;
  cc.coins = coinSet();
  cc.coinAnim = parts.coinAnim;
  cc.checkpoint = parts.checkpointSound;
  cc.finish = parts.finishSound;
  cc.text = parts.lapText;
  cc.lastCircleText = parts.lastLapBanner;
}

}  // namespace kart::race_scene
