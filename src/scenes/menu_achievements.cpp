#include <string>

#include "menu/popup.h"
#include "menu/start_camera.h"
#include "panels/panel_achievements.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/ui/ui_builder.h"
#include "saved/game_ids.h"
#include "scenes/built.h"
#include "scenes/menu_parts.h"

namespace kart::menu_scene {

namespace {

// The achievements panel lives on a canvas of its own, three screen pixels to a unit at 720 p, so
// that its slide positions (shown at x = -15, hidden at x = 300) carry the whole panel off screen.
constexpr Vec2 kCanvasSize{1280.0f / 3, 240};
constexpr Vec2 kPanelSize{290, 226};
constexpr float kRowHeight = 13.5f;
constexpr float kFirstRowY = -38;

const char* const kDescriptions[PanelAchievements::kRows] = {
    "Reach a speed of 90 km/h", "Finish a race within 300 seconds", "Finish a race 5 times", "Finish a race 10 times",
    "Finish a race 30 times",   "Revive 5 times",                   "Revive 10 times",       "Revive 30 times",
    "Pass 300 checkpoints",     "Pass 500 checkpoints",             "Pass 900 checkpoints"};
// Row 1's bar gets its maximum at set-up; the others are full at the row's target.
constexpr float kBarMax[PanelAchievements::kRows] = {90, 300000, 5, 10, 30, 5, 10, 30, 300, 500, 900};

// One row: 0 star, 1 description, 2 progress, 3 bar, 4 reward, 5 check mark.
void row(SceneObject& content, int n) {
  const float y = kFirstRowY - kRowHeight * static_cast<float>(n);
  SceneObject& r = ui::rect(content, {.name = "Row" + std::to_string(n), .anchor = {0.5f, 1}, .position = {0, y}, .size = {kPanelSize.x - 16, 12}});
  // Unreached: the star's outline is the panel's dim grey.
  ui::imageRect(r, {.name = "Star", .anchor = {0, 0.5f}, .position = {7, 0}, .size = {10, 10}},
                {.sprite = "star", .color = {0.3f, 0.32f, 0.4f, 1}, .raycastTarget = false});
  ui::textRect(r, {.name = "Description", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {15, 0}, .size = {124, 12}},
               {.text = kDescriptions[n], .size = 6.5f, .align = TextAlign::Left});
  ui::textRect(r, {.name = "Progress", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {140, 0}, .size = {42, 12}},
               {.text = "0/0", .size = 6, .align = TextAlign::Left});
  SceneObject& bar = ui::rect(r, {.name = "Bar", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {184, 0}, .size = {48, 8}});
  auto& slider = bar.addComponent<UiSlider>();
  slider.maxValue = kBarMax[n];
  slider.interactable = false;  // progress, not a control
  ui::textRect(r, {.name = "Reward", .anchor = {1, 0.5f}, .pivot = {1, 0.5f}, .position = {-4, 0}, .size = {30, 12}},
               {.text = "0", .size = 6.5f, .color = {1, 0.85f, 0.3f, 1}, .align = TextAlign::Right});
  // Shown only once collected: the set-up gives it the check picture and its colour.
  ui::imageRect(r, {.name = "Check", .anchor = {1, 0.5f}, .position = {-14, 0}, .size = {11, 11}},
                {.sprite = "", .color = {1, 1, 1, 0}, .raycastTarget = false});
}

}  // namespace

void buildAchievementsPanel(SceneBuild& build, MenuParts& parts) {
  SceneObject& canvasObject = build.root("AchievementsCanvas");
  auto& canvas = canvasObject.addComponent<Canvas>();
  canvas.referenceSize = kCanvasSize;
  // The panel and a margin on a narrow screen (a portrait phone): never wider than the screen.
  canvas.minWidth = kPanelSize.x + 20;
  canvas.sortOrder = 1;

  SceneObject& p = ui::rect(canvasObject, {.name = names::kPanelAchievements,
                                           .anchor = {1, 0.5f},
                                           .pivot = {1, 0.5f},
                                           .position = {300, 0},
                                           .size = kPanelSize});
  ui::image(p, {.sprite = "panel", .color = {0.13f, 0.16f, 0.24f, 1}});
  // It stays active off screen while closed: it takes every press only while it is open.
  auto& modal = p.addComponent<UiModal>();
  modal.setEnabled(false);
  auto& panel = p.addComponent<PanelAchievements>();
  parts.panelAchievements = &p;
  panel.text = &ui::textRect(p, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -15}, .size = {200, 18}}, {.text = "Achievements", .size = 13});
  SceneObject& content = ui::rect(p, {.name = "Content", .anchor = {0, 0}, .anchorMax = Vec2{1, 1}, .size = {0, 0}});
  for (int n = 0; n < PanelAchievements::kRows; ++n) row(content, n);
  panel.content = &content;
  panel.star = Sprite{"star"};
  panel.check = Sprite{"check"};

  // The slide moves the garage camera sideways from where the garage puts it.
  SceneObject& camera = scenes::built(parts.menu).object();
  panel.cam = &camera;
  panel.offset = camera.transform().position();

  Ref<PanelAchievements> a(&panel);
  Ref<StartCamera> m(parts.menu);
  Ref<SceneObject> kart(parts.kart);
  Ref<UiModal> covers(&modal);
  // The garage drag is off, and the panel takes every press, while it is open.
  auto garageDrag = [kart, covers](bool on) {
    if (kart)
      if (auto* c = kart->getComponent<Collider>()) c->setEnabled(on);
    if (covers) covers->setEnabled(!on);
  };
  panel.startMoneyCountUp = [m] {
    if (m) m->StartMoneyCountUp();
  };
  panel.notice = popupNotice(parts);
  const ui::ButtonParts collect =
      ui::buttonRect(p, {.name = "Collect", .anchor = {0.5f, 0}, .position = {0, 17}, .size = {150, 22}},
                     {.sprite = "button", .color = {0.18f, 0.7f, 0.3f, 1}},
                     {.caption = "Collect rewards", .captionSize = 9, .onClick = [a, m] {
                        if (m) m->Click();
                        if (a) a->Click();
                      }});
  panel.butText = collect.caption;
  ui::buttonRect(p, {.name = "Close", .anchor = {1, 1}, .position = {-15, -15}, .size = {18, 18}},
                 {.sprite = "button", .color = {0.75f, 0.25f, 0.22f, 1}},
                 {.caption = "X", .captionSize = 10, .onClick = [a, m, garageDrag] {
                    if (m) m->Click();
                    if (a) a->Close();
                    garageDrag(true);
                  }});

  scenes::built(parts.menu).closeAchievements = [a, garageDrag] {
    if (a && a->isCan) {
      a->Close();
      garageDrag(true);
    }
  };
  scenes::built(parts.achievementsButton).onClick.push_back([a, garageDrag] {
    if (a && a->isCan) {
      a->Open();
      garageDrag(false);
    }
  });
}

}  // namespace kart::menu_scene
