#include <string>

#include "level/ads.h"
#include "level/panel_results.h"
#include "level/panel_video.h"
#include "level/start_camera_level.h"
#include "platform/core/world.h"
#include "platform/ui/ui_builder.h"
#include "race/checkpoints_controller.h"
#include "race/kart_controller.h"
#include "saved/game_ids.h"
#include "scenes/built.h"
#include "scenes/loading_screen.h"
#include "scenes/race_level.h"
#include "scenes/scene_catalog.h"

namespace kart::race_scene {

namespace {

constexpr Color kPanel{0.15f, 0.18f, 0.25f, 0.97f};
constexpr Color kButton{0.25f, 0.55f, 0.95f, 1};

SceneObject& panel(SceneObject& canvas, const std::string& name, Vec2 size) {
  SceneObject& p = ui::rect(canvas, {.name = name, .size = size, .active = false});
  ui::image(p, {.sprite = "panel", .color = kPanel});
  return p;
}

ui::ButtonParts captioned(SceneObject& parent, const std::string& name, Vec2 position, const std::string& caption,
                          Ref<StartCameraLevel> level, std::function<void(StartCameraLevel&)> fn) {
  return ui::buttonRect(parent, {.name = name, .anchor = {0.5f, 0}, .position = position, .size = {220, 70}},
                        {.sprite = "button", .color = kButton},
                        {.caption = caption, .captionSize = 34, .onClick = [level, fn] {
                           if (StartCameraLevel* l = level.get()) {
                             l->Click();
                             fn(*l);
                           }
                         }});
}

// "RESULTS" over four rows of label and value, the diamond of a finished race, home and replay.
void buildResults(SceneObject& canvas, RaceParts& parts, Ref<StartCameraLevel> level) {
  KartController& kc = scenes::built(parts.kartController);
  SceneObject& p = panel(canvas, names::kPanelResults, {640, 480});
  auto& results = p.addComponent<PanelResults>();
  results.texts[0] = &ui::textRect(p, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -55}, .size = {560, 70}},
                                   {.text = "RESULTS", .size = 52, .color = {1, 0.85f, 0.2f, 1}});
  const char* labels[4] = {"Time:", "Coins:", "Top speed:", "Laps:"};
  for (std::size_t row = 0; row < 4; ++row) {
    const float y = 115 - 58 * static_cast<float>(row);
    results.texts[1 + row] = &ui::textRect(p, {.name = "Label" + std::to_string(row), .position = {-120, y}, .size = {260, 50}},
                                           {.text = labels[row], .size = 34, .align = TextAlign::Right});
    results.texts[5 + row] = &ui::textRect(p, {.name = "Value" + std::to_string(row), .position = {140, y}, .size = {240, 50}},
                                           {.text = "", .size = 34, .color = {0.75f, 1, 0.8f, 1}, .align = TextAlign::Left});
  }
  SceneObject& diamond = ui::rect(p, {.name = "Diamond", .anchor = {1, 1}, .position = {-70, -60}, .size = {70, 70}, .active = false});
  ui::image(diamond, {.sprite = "star", .color = {0.4f, 0.9f, 1, 1}, .raycastTarget = false});
  results.diamond = &diamond;
  captioned(p, "Home", {-125, 70}, "Home", level, [](StartCameraLevel& l) { l.tohome(); });
  // Replay goes through the loading screen, which passes through the menu (its start-up runs)
  // and back into the race.
  const Ref<SceneObject> replayScreen(parts.replayScreen);
  captioned(p, "Replay", {125, 70}, "Replay", level, [replayScreen](StartCameraLevel& l) {
    l.butPause();
    if (SceneObject* screen = replayScreen.get()) screen->setActive(true);
  });

  results.kart = &kc;
  results.bg = kc.bg;
  results.gas = kc.gas;
  results.pause = parts.pause;
  results.timer = kc.timer;
  results.money = kc.money;
  parts.panelResults = &p;
}

// The revive offer: a watch button inside the ring that drains in 4 s.
PanelVideo& buildOffer(SceneObject& canvas, RaceParts& parts) {
  SceneObject& p = panel(canvas, names::kPanelVideo, {520, 340});
  p.transform().setLocalScale({0.3f, 0.3f, 1});  // grows in from here
  ui::textRect(p, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -50}, .size = {480, 60}},
               {.text = "CONTINUE?", .size = 48, .color = {1, 0.85f, 0.2f, 1}});
  ui::textRect(p, {.name = "Hint", .anchor = {0.5f, 1}, .position = {0, -100}, .size = {480, 40}},
               {.text = "Watch a video to drive on", .size = 28});
  SceneObject& watch = ui::rect(p, {.name = "Watch", .position = {0, -45}, .size = {130, 130}});
  ui::image(watch, {.sprite = "circle", .color = {0.2f, 0.7f, 0.3f, 1}});
  ui::imageRect(watch, {.name = "WatchIcon", .position = {6, 0}, .size = {64, 64}}, {.sprite = "play", .raycastTarget = false});
  auto& offer = p.addComponent<PanelVideo>();
  offer.hoop = &ui::imageRect(watch, {.name = "Hoop", .size = {170, 170}},
                              {.sprite = "ring", .color = {1, 0.85f, 0.2f, 1}, .fillMethod = FillMethod::Radial360,
                               .raycastTarget = false});
  offer.pause = parts.pause;
  offer.panelResults = parts.panelResults;
  parts.watchButton = &ui::button(watch, {}).button;
  parts.panelVideo = &p;
  return offer;
}

}  // namespace

void buildPanels(SceneBuild& build, RaceParts& parts) {
  KartController& kc = scenes::built(parts.kartController);
  SceneObject& canvas = scenes::built(parts.panelCanvas);
  const Ref<StartCameraLevel> level(parts.level);

  parts.replayScreen = &scenes::buildReplayScreen(build);
  buildResults(canvas, parts, level);
  buildOffer(canvas, parts);

  // Above the offer, whose ring keeps running while it shows.
  SceneObject& errorPanel = panel(canvas, "PanelError", {520, 260});
  UiText& message = ui::textRect(errorPanel, {.name = "Message", .position = {0, 40}, .size = {480, 100}},
                                 {.text = "No internet connection", .size = 34});
  SceneObject* errorRef = &errorPanel;
  const ui::ButtonParts close = captioned(errorPanel, "Cancel", {0, 60}, "Cancel", level, [](StartCameraLevel&) {});
  const Ref<SceneObject> errorObject(errorRef);
  close.button.onClick.push_back([errorObject] {
    if (SceneObject* e = errorObject.get()) e->setActive(false);
  });

  SceneObject& adsRoot = build.root(names::kAds);
  auto& ads = adsRoot.addComponent<Ads>();
  ads.checkpoints = parts.checkpointsController;
  ads.kart = &kc;
  ads.panelError = &errorPanel;
  ads.panelVideo = parts.panelVideo;
  ads.panelResults = parts.panelResults;
  ads.error = &message;
  ads.cancel = close.caption;
  const Ref<Ads> adsRef(&ads);
  scenes::built(parts.watchButton).onClick.push_back([adsRef, level] {
    if (StartCameraLevel* l = level.get()) l->Click();
    if (Ads* a = adsRef.get()) a->PlayVideo();
  });

  kc.panelVideo = parts.panelVideo;
  kc.panelResults = parts.panelResults;
  scenes::built(parts.checkpointsController).panelResults = parts.panelResults;

  // The pause panel: its caption is the set-up's, and it leads home.
  SceneObject& pausePanel = *kc.panelPause;
  scenes::built(parts.level).pause = parts.pauseTitle;
  captioned(pausePanel, "Home", {0, 70}, "Home", level, [](StartCameraLevel& l) { l.tohome(); });
  scenes::built(parts.pause).onClick.push_back([level] {
    if (StartCameraLevel* l = level.get()) {
      l->Click();
      l->butPause();
    }
  });
}

}  // namespace kart::race_scene
