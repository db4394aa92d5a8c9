#include <string>

#include "level/ads.h"
#include "level/panel_results.h"
#include "level/panel_video.h"
#include "level/back_key_pause.h"
#include "level/results_outcome.h"
#include "panels/own_text_label.h"
#include "level/start_camera_level.h"
#include "platform/core/world.h"
#include "platform/ui/ui_builder.h"
#include "race/checkpoints_controller.h"
#include "race/health_controller.h"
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


// The caption of a button, in the store's language.
UiButton& saying(const ui::ButtonParts& button, own_texts::Id id) {
  scenes::built(Ref<UiText>(button.caption)).object().addComponent<OwnTextLabel>().id = id;
  return button;
}

// "RESULTS" on a ribbon, what the race came to, four rows of label and value, the best time, the
// diamond of a finished race, home and replay.
void buildResults(SceneObject& canvas, RaceParts& parts, Ref<StartCameraLevel> level) {
  KartController& kc = scenes::built(parts.kartController);
  SceneObject& p = panel(canvas, names::kPanelResults, {640, 560});
  // Opaque: a skipped video leaves the offer frozen underneath.
  p.getComponent<UiImage>()->color.a = 1;
  auto& results = p.addComponent<PanelResults>();
  auto& outcome = p.addComponent<ResultsOutcome>();
  outcome.ribbon = &ui::imageRect(p, {.name = "Ribbon", .anchor = {0.5f, 1}, .position = {0, -55}, .size = {600, 84}},
                                  {.sprite = "bar", .color = ResultsOutcome::kLostRibbon, .raycastTarget = false});
  results.texts[0] = &ui::textRect(p, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -55}, .size = {560, 70}},
                                   {.text = "RESULTS", .size = 52, .color = {1, 1, 1, 1}, .outline = 2.5f});
  outcome.outcome = &ui::textRect(p, {.name = "Outcome", .anchor = {0.5f, 1}, .position = {0, -130}, .size = {440, 56}},
                                  {.text = "", .size = 42, .outline = 2});
  const char* labels[4] = {"Time:", "Coins:", "Top speed:", "Laps:"};
  for (std::size_t row = 0; row < 4; ++row) {
    const float y = 92 - 54 * static_cast<float>(row);
    results.texts[1 + row] = &ui::textRect(p, {.name = "Label" + std::to_string(row), .position = {-140, y}, .size = {300, 50}},
                                           {.text = labels[row], .size = 34, .align = TextAlign::Right});
    results.texts[5 + row] = &ui::textRect(p, {.name = "Value" + std::to_string(row), .position = {145, y}, .size = {250, 50}},
                                           {.text = "", .size = 34, .color = {0.75f, 1, 0.8f, 1}, .align = TextAlign::Left});
  }
  outcome.bestTime = &ui::textRect(p, {.name = "BestTime", .position = {0, -125}, .size = {560, 44}},
                                   {.text = "", .size = 30, .color = {1, 0.85f, 0.4f, 1}});
  SceneObject& diamond = ui::rect(p, {.name = "Diamond", .anchor = {1, 1}, .position = {-60, -130}, .size = {64, 64}, .active = false});
  ui::image(diamond, {.sprite = "star", .color = {0.4f, 0.9f, 1, 1}, .raycastTarget = false});
  results.diamond = &diamond;
  saying(captioned(p, "Home", {-125, 60}, "Home", level, [](StartCameraLevel& l) { l.tohome(); }), own_texts::Home);
  // Replay goes through the loading screen, which passes through the menu (its start-up runs)
  // and back into the race.
  const Ref<SceneObject> replayScreen(parts.replayScreen);
  saying(captioned(p, "Replay", {125, 60}, "Replay", level, [replayScreen](StartCameraLevel& l) {
           l.butPause();
           if (SceneObject* screen = replayScreen.get()) screen->setActive(true);
         }),
         own_texts::Replay);

  outcome.kart = &kc;
  outcome.health = parts.health;
  results.kart = &kc;
  results.bg = kc.bg;
  results.gas = kc.gas;
  results.pause = parts.pause;
  results.timer = kc.timer;
  results.money = kc.money;
  parts.panelResults = &p;
}

// The revive offer: a watch button inside the ring that drains in 4 s. A tap anywhere but on the
// button (or its ring) turns the offer down: on the panel, or beside it on a layer that shows
// with the offer, right under it.
PanelVideo& buildOffer(SceneObject& canvas, RaceParts& parts) {
  SceneObject& outside = ui::fill(canvas, "OfferOutside");
  ui::image(outside, {.color = {0, 0, 0, 0}});
  UiButton& decline = ui::button(outside, {});
  outside.setActive(false);
  SceneObject& p = panel(canvas, names::kPanelVideo, {520, 340});
  p.transform().setLocalScale({0.3f, 0.3f, 1});  // grows in from here
  ui::textRect(p, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -50}, .size = {480, 60}},
               {.text = "CONTINUE?", .size = 48, .color = {1, 0.85f, 0.2f, 1}})
      .object().addComponent<OwnTextLabel>().id = own_texts::OfferTitle;
  ui::textRect(p, {.name = "Hint", .anchor = {0.5f, 1}, .position = {0, -100}, .size = {480, 40}},
               {.text = "Watch a video to drive on", .size = 28})
      .object().addComponent<OwnTextLabel>().id = own_texts::OfferHint;
  SceneObject& watch = ui::rect(p, {.name = "Watch", .position = {0, -45}, .size = {130, 130}});
  ui::image(watch, {.sprite = "circle", .color = {0.2f, 0.7f, 0.3f, 1}});
  // The ring is the button's too: a finger that lands on it meant to watch.
  ui::imageRect(watch, {.name = "WatchArea", .size = {176, 176}}, {.sprite = "circle", .color = {1, 1, 1, 0.01f}});
  ui::imageRect(watch, {.name = "WatchIcon", .position = {6, 0}, .size = {64, 64}}, {.sprite = "play", .raycastTarget = false});
  auto& offer = p.addComponent<PanelVideo>();
  offer.hoop = &ui::imageRect(watch, {.name = "Hoop", .size = {170, 170}},
                              {.sprite = "ring", .color = {1, 0.85f, 0.2f, 1}, .fillMethod = FillMethod::Radial360,
                               .raycastTarget = false});
  offer.pause = parts.pause;
  offer.panelResults = parts.panelResults;
  offer.outside = &outside;
  const Ref<PanelVideo> offerRef(&offer);
  auto declineOffer = [offerRef] {
    if (PanelVideo* o = offerRef.get()) o->Decline();
  };
  decline.onClick.push_back(declineOffer);
  ui::button(p, {}).button.onClick.push_back(declineOffer);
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
  // The results over the offer: a skipped video leaves the offer frozen where it was, and the
  // results' buttons must take the presses.
  PanelVideo& offer = buildOffer(canvas, parts);
  buildResults(canvas, parts, level);
  offer.panelResults = parts.panelResults;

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
  saying(captioned(pausePanel, "Home", {-130, 70}, "Home", level, [](StartCameraLevel& l) { l.tohome(); }), own_texts::Home);
  UiButton& pause = scenes::built(parts.pause);
  // Resume does what the pause button does while paused; so does the back key.
  const Ref<UiButton> pauseRef(&pause);
  saying(ui::buttonRect(pausePanel, {.name = "Resume", .anchor = {0.5f, 0}, .position = {130, 70}, .size = {220, 70}},
                        {.sprite = "button", .color = {0.2f, 0.7f, 0.3f, 1}},
                        {.caption = "Resume", .captionSize = 34, .onClick = [pauseRef] {
                           if (UiButton* b = pauseRef.get()) b->click();
                         }}),
         own_texts::Resume);
  build.root("BackKey").addComponent<BackKeyPause>().pause = &pause;
  pause.onClick.push_back([level] {
    if (StartCameraLevel* l = level.get()) {
      l->Click();
      l->butPause();
    }
  });
}

}  // namespace kart::race_scene
