#include "scenes/built.h"
#include "scenes/race_feel.h"

#include "level/crash_sparks.h"
#include "level/pickup_flash.h"
#include "platform/ui/ui_builder.h"
#include "race/camera_shake.h"
#include "race/engine_sound.h"
#include "race/health_controller.h"
#include "race/kart_controller.h"
#include "race/skid_controller.h"
#include "scenes/race_hud.h"

namespace kart::race_scene {

namespace {

AudioSource& loop(SceneObject& kart, const char* name, const char* clip) {
  auto& a = kart.createChild(name).addComponent<AudioSource>();
  a.clip = clip;
  a.loop = true;
  return a;
}

// Soft bars centred on the screen's edges, so only their inner halves show, fading inward; the
// long ones reach past the corners, where their ends fade out.
void flashEdges(SceneObject& canvas, PickupFlash& flash) {
  struct Edge {
    const char* name;
    Vec2 anchor, anchorMax, size;
  };
  constexpr float kDepth = 150;  // canvas units; half of it shows
  const Edge edges[] = {{"Top", {0, 1}, {1, 1}, {700, kDepth}},
                        {"Bottom", {0, 0}, {1, 0}, {700, kDepth}},
                        {"Left", {0, 0}, {0, 1}, {kDepth, 400}},
                        {"Right", {1, 0}, {1, 1}, {kDepth, 400}}};
  SceneObject& holder = ui::fill(canvas, "FlashEdges");
  flash.edges = &holder;
  for (const Edge& e : edges)
    flash.edgeImages.emplace_back(&ui::imageRect(holder, {.name = e.name, .anchor = e.anchor, .anchorMax = e.anchorMax, .size = e.size},
                                                 {.sprite = "glow", .color = PickupFlash::kCheckpointColor, .raycastTarget = false}));
}

// A glow where the HUD's coin counter is, over its icon and its figures.
void counterGlow(SceneObject& canvas, PickupFlash& flash, const UiRect& icon) {
  SceneObject& glow = ui::rect(canvas, {.name = "CounterGlow", .anchor = icon.anchorMin, .position = icon.anchoredPosition + Vec2(55, 0),
                                        .size = {icon.sizeDelta.x + 190, icon.sizeDelta.y + 70}});
  flash.counter = &ui::image(glow, {.sprite = "glow", .color = PickupFlash::kCoinColor, .raycastTarget = false});
}

}  // namespace

void buildFeel(SceneBuild& build, RaceParts& parts) {
  SceneObject& kart = scenes::built(parts.kart);
  KartController& kc = scenes::built(parts.kartController);

  auto& engine = kart.addComponent<EngineSound>();
  engine.kart = &kc;
  engine.voice = &loop(kart, "MotorSound", "motor");

  SceneObject& marks = build.root("TyreMarks");
  auto& skid = kart.addComponent<SkidController>();
  for (std::size_t i = 0; i < skid.wheels.size(); ++i) skid.wheels[i] = kc.wheels[i];
  skid.marks = &marks.addComponent<GroundMarks>();
  skid.skid = &loop(kart, "SkidSound", "skid");

  scenes::built(parts.camera).addComponent<CameraShake>().health = parts.health;
  auto& sparks = build.root("CrashSparks").addComponent<ParticleSystem>();
  sparks.effect = "sparks";
  auto& crash = kart.addComponent<CrashSparks>();
  crash.sparks = &sparks;
  auto& scrape = kart.createChild("ScrapeSound").addComponent<AudioSource>();
  scrape.clip = "scrape";
  crash.scrape = &scrape;

  // A canvas of its own below the race screen's and laid out as it is, so the glows pass under
  // the HUD and the counter's lines up with the counter.
  SceneObject& canvas = build.root("FlashCanvas");
  auto& layout = canvas.addComponent<Canvas>();
  layout.sortOrder = -1;
  layout.minWidth = kHudMinWidth;
  auto& flash = canvas.addComponent<PickupFlash>();
  flashEdges(canvas, flash);
  counterGlow(canvas, flash, *kc.money->object().parent()->getComponent<UiRect>());
}

}  // namespace kart::race_scene
