/*
 * Builds the menu's main canvas and holds the helpers that the other stages use for buttons,
 * panels and show or hide handlers. buildScreen needs the StartCamera already in parts; it makes
 * the canvas, gives the menu its text references, and stores the buttons and the backdrop back in
 * parts for the stages that follow. Several controls are left half wired here, because the panels
 * they open do not exist yet. Click handlers capture Ref copies rather than parts itself, and test
 * them when pressed, so a missing target turns that step into nothing.
 */
#include "menu/energy.h"
#include "menu/popup.h"
#include "menu/start_camera.h"
#include "panels/own_text_label.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/ui/ui_builder.h"
#include "saved/game_ids.h"
#include "scenes/built.h"
#include "scenes/menu_parts.h"
#include "scenes/menu_title.h"

namespace kart::menu_scene {

// The click sound is played before onClick runs, so it is heard even if the action leaves the
// menu. An empty onClick is allowed: the button then just clicks until a later stage adds its
// action.
ui::ButtonParts menuButton(MenuParts& parts, SceneObject& parent, const ui::RectDef& r, const std::string& caption,
                           std::function<void()> onClick, Color color, float captionSize) {
  Ref<StartCamera> menu(parts.menu);
  return ui::buttonRect(parent, r, {.sprite = "button", .color = color},
                        {.caption = caption, .captionSize = captionSize, .onClick = [menu, onClick] {
                           if (StartCamera* m = menu.get()) m->Click();
                           if (onClick) onClick();
                         }});
}

// The title is 180 units narrower than the panel, which leaves 90 on each side for the close
// button. A 600 wide panel gets a 420 wide title. Pass titleText to receive the title for later
// changes, or leave it null.
SceneObject& panel(SceneObject& parent, const std::string& name, const std::string& title, Vec2 size, UiText** titleText) {
  SceneObject& p = ui::rect(parent, {.name = name, .size = size, .active = false});
  ui::image(p, {.sprite = "panel", .color = {0.13f, 0.16f, 0.24f, 1}});
  p.addComponent<UiModal>();
  // Clear of the close button in the top right corner.
  UiText& t = ui::textRect(p, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -42}, .size = {size.x - 180, 56}},
                           {.text = title, .size = 40});
  if (titleText) *titleText = &t;
  return p;
}

// The popup reference is copied when this is called, not when the notice is shown. A notice made
// before parts.message is set would stay silent for good.
std::function<void(const std::string&)> popupNotice(MenuParts& parts) {
  return [popup = parts.message](const std::string& text) {
    if (SceneObject* p = popup.get()) menu::showPopup(*p, text, true);
  };
}

// A null text is ignored, so callers can pass a caption without checking it first.
void ownLabel(UiText* text, own_texts::Id id) {
  if (text) text->object().addComponent<OwnTextLabel>().id = id;
}

// Works by switching the kart's collider; without a kart or a collider it does nothing.
void setGarageDrag(MenuParts& parts, bool on) {
  if (parts.kart)
    if (auto* c = scenes::built(parts.kart).getComponent<Collider>()) c->setEnabled(on);
}

// The kart and the backdrop are copied from parts when the handler is made, so both must be built
// by then. The collider is looked up again at each call and gets the opposite of `on`: showing a
// panel disables it, hiding one enables it. Without withBackdrop the backdrop is left as it is,
// even when hiding.
std::function<void()> showPanel(MenuParts& parts, SceneObject& panel, bool on, bool withBackdrop) {
  Ref<SceneObject> p(&panel), kart(parts.kart), bg(withBackdrop ? parts.bg : nullptr);
  return [p, kart, bg, on] {
    if (p) p->setActive(on);
    if (bg) bg->setActive(on);
    if (kart)
      if (auto* c = kart->getComponent<Collider>()) c->setEnabled(!on);
  };
}

namespace {

// The energy display: the frame "Energy" with its icon, the charge bar "Charge" with five cells,
// the countdown, the error text and the plus button.
void buildEnergy(MenuParts& parts, SceneObject& canvas) {
  // The energy routine sets the frame's and the bar's sizes; drawn at this scale so that the
  // countdown reads at a glance.
  SceneObject& frame = ui::rect(canvas, {.name = "Energy", .anchor = {0.5f, 1}, .position = {0, -45}, .size = {230, 30}});
  // The 230 by 30 frame shows as 322 by 42 canvas units, and its children's offsets and sizes grow
  // with it.
  frame.transform().setLocalScale({1.4f, 1.4f, 1});
  ui::image(frame, {.sprite = "bar", .color = {0.05f, 0.07f, 0.12f, 0.8f}, .raycastTarget = false});
  ui::imageRect(frame, {.name = "Icon", .anchor = {0, 0.5f}, .position = {22, 0}, .size = {34, 34}},
                {.sprite = "energy", .color = {1, 0.85f, 0.2f, 1}, .raycastTarget = false});
  // Anchored to the full height of the frame and 6 units shorter, so 24 high; it runs from x 45 to
  // 230, the frame's right edge.
  SceneObject& charge = ui::rect(frame, {.name = names::kCharge,
                                         .anchor = {0, 0},
                                         .anchorMax = Vec2{0, 1},
                                         .pivot = {0, 0.5f},
                                         .position = {45, 0},
                                         .size = {185, -6}});
  ui::image(charge, {.sprite = "bar", .color = {0.2f, 0.22f, 0.28f, 1}, .raycastTarget = false});
  Energy& energy = charge.addComponent<Energy>();
  // Cells are 33 wide at a step of 36, so 3 units part them. The last one covers 148 to 181 of the
  // bar's 185, which leaves the same 4 units at both ends.
  for (std::size_t n = 0; n < 5; ++n) {
    energy.cells[n] = &ui::imageRect(charge, {.name = "Cell" + std::to_string(n + 1), .anchor = {0, 0}, .anchorMax = Vec2{0, 1},
                                              .pivot = {0, 0.5f}, .position = {4 + 36.0f * static_cast<float>(n), 0},
                                              .size = {33, -6}},
                                     {.sprite = "white", .color = {0.35f, 0.37f, 0.42f, 1}, .raycastTarget = false});
    // The green part climbs from 0.55 for the first cell to 0.91 for the fifth. These colours are
    // handed to Energy, while the cell images themselves start grey.
    const float g = 0.55f + 0.09f * static_cast<float>(n);
    energy.colors[n] = {0.2f, g, 0.25f, 1};
  }
  energy.timer = &ui::textRect(frame, {.name = "Timer", .anchor = {1, 0.5f}, .position = {-25, 0}, .size = {50, 30}},
                               {.text = "", .size = 20});
  // 185 wide and shifted 20 to the right, the error text lies over the bar and leaves the icon,
  // which ends at 39, uncovered.
  energy.error = &ui::textRect(frame, {.name = "Error", .anchor = {0, 0}, .anchorMax = Vec2{1, 1}, .position = {20, 0}, .size = {-45, 0}},
                               {.text = "", .size = 18, .color = {1, 0.45f, 0.4f, 1}});
  // Left without image or handler, since its press needs the shop; buildShop adds both through
  // energy.plus.
  SceneObject& plus = ui::rect(frame, {.name = "Plus", .anchor = {1, 0.5f}, .pivot = {0, 0.5f}, .position = {8, 0}, .size = {36, 36}});
  energy.plus = &plus;
  parts.energy = &energy;
}

}  // namespace

void buildScreen(SceneBuild& build, MenuParts& parts) {
  SceneObject& canvas = build.root("Canvas");
  // As wide as the widest panel, the shop, with a margin: on a narrower screen (4:3, portrait)
  // the canvas keeps this width and grows taller, so the corners' buttons and the panels stay
  // on the screen and apart.
  canvas.addComponent<Canvas>().minWidth = kMenuMinWidth;
  parts.canvas = &canvas;
  StartCamera& menu = scenes::built(parts.menu);

  // Stretched over the whole canvas, so that children anchored to its corners land in the canvas's
  // corners.
  SceneObject& balances = ui::rect(canvas, {.name = "Balances", .anchor = {0, 0}, .anchorMax = Vec2{1, 1}, .size = {0, 0}});
  menu.balances = &balances;
  ui::imageRect(balances, {.name = "Coins", .anchor = {0, 1}, .position = {50, -40}, .size = {48, 48}},
                {.sprite = "coin", .raycastTarget = false});
  // The left pivot fixes the text's start at 84, ten units past the coin, however long the number
  // grows.
  menu.moneyText = &ui::textRect(balances, {.name = "MoneyText", .anchor = {0, 1}, .pivot = {0, 0.5f}, .position = {84, -40}, .size = {220, 48}},
                                 {.text = "0", .size = 38, .align = TextAlign::Left});
  ui::imageRect(balances, {.name = "Diamonds", .anchor = {0, 1}, .position = {50, -98}, .size = {44, 44}},
                {.sprite = "star", .color = {0.45f, 0.9f, 1, 1}, .raycastTarget = false});
  menu.diamond = &ui::textRect(balances, {.name = "DiamondText", .anchor = {0, 1}, .pivot = {0, 0.5f}, .position = {84, -98}, .size = {220, 44}},
                               {.text = "0", .size = 34, .align = TextAlign::Left});

  buildEnergy(parts, canvas);

  Ref<StartCamera> m(&menu);
  ui::ButtonParts play = menuButton(
      parts, canvas, {.name = "Play", .anchor = {1, 0}, .position = {-175, 85}, .size = {270, 100}}, "Play",
      [m] {
        if (m) m->Play();
      },
      {0.18f, 0.7f, 0.3f, 1}, 50);
  menu.texts[0] = play.caption;
  // The menu's left column; the panels they open are wired when the panels exist.
  struct ColumnEntry {
    const char* name;
    const char* label;
    // A reference into parts, so assigning through the const entry still stores the button where
    // later stages look for it.
    Ref<UiButton>& button;
    Ref<UiText>* caption;  // where the menu keeps the caption for translation, if it does
  };
  // The caption slots in menu.texts do not follow the column's order: Options stands third here
  // but uses slot 1. Keep each slot with its caption when reordering rows.
  const ColumnEntry column[4] = {{"Shop", "Shop", parts.shopButton, &menu.texts[2]},
                                 {"Achievements", "Achievements", parts.achievementsButton, &menu.texts[3]},
                                 {"Options", "Options", parts.optionsButton, &menu.texts[1]},
                                 {"Games", "More games", parts.gamesButton, nullptr}};
  // Centres go down from 300 by 78 to 66, and the 66 high buttons keep 12 units between them.
  for (int n = 0; n < 4; ++n) {
    const ColumnEntry& e = column[n];
    // No action yet, just the click sound.
    ui::ButtonParts b = menuButton(
        parts, canvas,
        {.name = e.name, .anchor = {0, 0}, .position = {150, 300 - 78.0f * static_cast<float>(n)}, .size = {250, 66}},
        e.label, nullptr, n == 3 ? Color{0.55f, 0.35f, 0.8f, 1} : Color{0.2f, 0.45f, 0.85f, 1});
    e.button = &b.button;
    // A caption is translated either through the menu's slots or by a label of its own, not both.
    if (e.caption) *e.caption = b.caption;
    else ownLabel(b.caption, own_texts::MoreGames);
  }
  ui::ButtonParts exit =
      menuButton(parts, canvas, {.name = "Exit", .anchor = {1, 1}, .position = {-85, -40}, .size = {140, 54}}, "Exit",
                 nullptr, {0.75f, 0.25f, 0.22f, 1}, 26);
  parts.exitButton = &exit.button;
  menu.texts[4] = exit.caption;
  ui::ButtonParts report =
      menuButton(parts, canvas, {.name = "Report", .anchor = {1, 1}, .position = {-235, -40}, .size = {140, 54}},
                 "Report", nullptr, {0.4f, 0.42f, 0.5f, 1}, 26);
  parts.reportButton = &report.button;
  menu.texts[8] = report.caption;

  buildTitle(canvas);

  SceneObject& popupCanvas = build.root("PopupCanvas");
  auto& popupLayer = popupCanvas.addComponent<Canvas>();
  popupLayer.minWidth = kMenuMinWidth;
  popupLayer.sortOrder = 2;
  parts.popupCanvas = &popupCanvas;

  // Created after the screen's controls and before buildShop puts its panels on this same canvas.
  // Unlike the decorative images it does not switch raycastTarget off.
  SceneObject& bg = ui::fill(canvas, names::kBackdrop);
  ui::image(bg, {.sprite = "white", .color = {0, 0, 0, 0.6f}});
  bg.setActive(false);
  parts.bg = &bg;
  // The menu gets the same object as parts, so both act on one backdrop.
  menu.bg = &bg;
}

}  // namespace kart::menu_scene
