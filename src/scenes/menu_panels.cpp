/*
 * Builds the menu's panels, the popup and the loading screen, and connects the buttons that lead
 * from one to another. The main buttons, canvases, shop and menu must already be in MenuParts.
 * Each panel is built before the handlers that open it, and panels reached from the settings hide
 * the settings before they show themselves. Quitting and resetting share one yes/no panel, told
 * apart by an index that is set just before it opens.
 */
#include <string>

#include "menu/panel_shop.h"
#include "menu/start_camera.h"
#include "panels/panel_rating.h"
#include "panels/panel_remove_and_exit.h"
#include "platform/audio/audio_source.h"
#include "platform/core/device.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/ui/ui_builder.h"
#include "saved/game_ids.h"
#include "scenes/built.h"
#include "scenes/loading_screen.h"
#include "scenes/menu_panel_plugs.h"
#include "scenes/menu_parts.h"

namespace kart::menu_scene {

namespace {

constexpr Color kRed{0.75f, 0.25f, 0.22f, 1};
constexpr Color kGreen{0.18f, 0.7f, 0.3f, 1};
constexpr Color kGrey{0.4f, 0.42f, 0.5f, 1};

// Appends, so handlers the button already has stay in place and run before this one.
void onClick(UiButton& button, std::function<void()> fn) { button.onClick.push_back(std::move(fn)); }

void closeButton(MenuParts& parts, SceneObject& p, std::function<void()> fn) {
  menuButton(parts, p, {.name = "Close", .anchor = {1, 1}, .position = {-45, -42}, .size = {56, 56}}, "X", std::move(fn), kRed);
}

// The language panel: children 0 and 1 are the title and the close button, 2 to 9 the eight
// languages in index order, each with an inactive check mark as its first child.
LanguagePanelParts buildLanguagePanel(MenuParts& parts, SceneObject& canvas) {
  UiText* title = nullptr;
  SceneObject& p = panel(canvas, names::kPanelLanguage, "Language", {760, 440}, &title);
  // panel() has filled `title` through the passed address by now; the buttons are added to `made`
  // in the loop.
  LanguagePanelParts made{p, *title, {}};
  closeButton(parts, p, showPanel(parts, p, false, true));
  for (int n = 0; n < kLanguageCount; ++n) {
    // Even indices go left and odd ones right, and n / 2 drops the remainder to give the row. For
    // n = 5 that is x = 180 and row 2, so y = 110 - 140 = -30, and the button is placed at -60.
    const float x = n % 2 == 0 ? -180.0f : 180.0f, y = 110.0f - 70.0f * static_cast<float>(n / 2);
    // Made with an empty caption and no handler: the name is a text of its own below, and
    // attachLanguagePanel binds the press later.
    UiButton& button =
        menuButton(parts, p, {.name = "Language" + std::to_string(n), .position = {x, y - 30}, .size = {320, 58}}, "",
                   nullptr, {0.22f, 0.26f, 0.36f, 1});
    made.languages[static_cast<std::size_t>(n)] = &button;
    SceneObject& b = button.object();
    // Made before the name, so that it comes ahead of it among the button's children.
    ui::imageRect(b, {.name = "Check", .anchor = {0, 0.5f}, .position = {32, 0}, .size = {32, 32}, .active = false},
                  {.sprite = "check", .color = {0.3f, 1, 0.4f, 1}, .raycastTarget = false});
    ui::textRect(b, {.name = "Name", .position = {20, 0}, .size = {240, 50}},
                 {.text = kLanguageOwnNames[static_cast<std::size_t>(n)], .size = 28});
  }
  return made;
}

// What the caller needs to finish a question: the panel to put its buttons on and the text to hand
// to a component.
struct Question {
  SceneObject& panel;
  UiText& text;
};

// The panel's title is left empty, as the question itself is the only text until the caller adds
// the buttons.
Question question(SceneObject& canvas, const std::string& name, const std::string& text) {
  SceneObject& p = panel(canvas, name, "", {640, 300});
  return {p,
          ui::textRect(p, {.name = "Question", .position = {0, 20}, .size = {560, 110}}, {.text = text, .size = 30})};
}

}  // namespace

// Meant to run once, after the other menu parts exist. The order inside matters: the report
// precedes the rating prompt that refers to it, and the popup precedes the notices that use it.
void buildPanels(MenuParts& parts) {
  SceneObject& canvas = scenes::built(parts.canvas);
  StartCamera& menu = scenes::built(parts.menu);
  Ref<StartCamera> m(&menu);

  // Settings: volumes, vibration, the language, the maker's games, reset.
  UiText* settingsTitle = nullptr;
  SceneObject& settings = panel(canvas, names::kPanelSettings, "Settings", {700, 560}, &settingsTitle);
  closeButton(parts, settings, showPanel(parts, settings, false));
  const LanguagePanelParts languagePanel = buildLanguagePanel(parts, canvas);
  SceneObject& language = languagePanel.panel;
  parts.panelLanguage = &language;
  // Its caption doubles as the display of the current language, which is why the button is made
  // before attachSettings and its caption passed there. It starts with the name of language 0.
  ui::ButtonParts languageButton =
      menuButton(parts, settings, {.name = "Language", .position = {-165, -70}, .size = {300, 64}}, kLanguageOwnNames[0],
                 [s = Ref<SceneObject>(&settings), show = showPanel(parts, language, true, true)] {
                   if (s) s->setActive(false);
                   show();
                 });
  UiButton& remove = attachSettings(settings, *settingsTitle, *languageButton.caption, parts);

  // The text starts as the quit question, though the reset button opens this same panel.
  const Question exitQuestion = question(canvas, names::kPanelRemoveAndExit, "Do you want to quit the game?");
  SceneObject& exit = exitQuestion.panel;
  PanelRemoveAndExit& confirm = attachRemoveAndExit(exit, exitQuestion.text, parts);
  Ref<PanelRemoveAndExit> c(&confirm);
  // Completes the texts begun in attachRemoveAndExit, which set only the question at index 0.
  confirm.texts[1] =
      menuButton(
          parts, exit, {.name = "Yes", .anchor = {0.5f, 0}, .position = {-120, 60}, .size = {190, 64}}, "Yes",
          [c] {
            if (c) c->Yes();
          },
          kGreen)
          .caption;
  confirm.texts[2] =
      menuButton(
          parts, exit, {.name = "No", .anchor = {0.5f, 0}, .position = {120, 60}, .size = {190, 64}}, "No",
          [c, hide = showPanel(parts, exit, false, true)] {
            // Before closing: closing forgets which question was asked.
            if (c) c->No();
            hide();
          },
          kRed)
          .caption;
  // Makes a click handler for one question: askWith(0) is the reset and askWith(1) the exit. The
  // index is stored in the returned handler, so both can share the panel, the component and the
  // show function.
  auto askWith = [c, s = Ref<SceneObject>(&settings), show = showPanel(parts, exit, true, true)](int index) {
    return [c, s, show, index] {
      // From the exit button the settings may not be open; deactivating them then changes nothing.
      if (s) s->setActive(false);
      // Set before the panel is shown, so that the component already knows which question it is
      // asking when the panel comes up.
      if (c) c->SetIndex(index);
      show();
    };
  };
  remove.onClick.push_back(askWith(0));

  // The maker's other games: a question first, then the store page.
  const Question gamesQuestion =
      question(canvas, "PanelGames", "Do you want to visit the store and learn about my other games?");
  SceneObject& games = gamesQuestion.panel;
  // The menu's texts 9, 10 and 11 are this panel's question, Yes and No, in that order.
  menu.texts[9] = &gamesQuestion.text;
  // Kept in a variable because both answers use it: No is nothing more than this, while Yes hides
  // the panel and then goes on.
  std::function<void()> hideGames = showPanel(parts, games, false, true);
  menu.texts[10] =
      menuButton(
          parts, games, {.name = "Yes", .anchor = {0.5f, 0}, .position = {-120, 60}, .size = {190, 64}}, "Yes",
          [m, hideGames] {
            hideGames();
            if (m) m->Quorvane();
          },
          kGreen)
          .caption;
  menu.texts[11] =
      menuButton(parts, games, {.name = "No", .anchor = {0.5f, 0}, .position = {120, 60}, .size = {190, 64}}, "No",
                 hideGames, kRed)
          .caption;
  ownLabel(menuButton(parts, settings, {.name = "MoreGames", .position = {165, -70}, .size = {300, 64}}, "More games",
                      [s = Ref<SceneObject>(&settings), show = showPanel(parts, games, true, true)] {
                        if (s) s->setActive(false);
                        show();
                      }, {0.55f, 0.35f, 0.8f, 1})
               .caption,
           own_texts::MoreGames);

  // The problem report, then the rating prompt that can lead to it.
  UiText* reportTitle = nullptr;
  SceneObject& report = panel(canvas, "PanelReport", "Report", {700, 420}, &reportTitle);
  SceneObject& reportField = ui::rect(report, {.name = names::kReportField, .position = {0, 10}, .size = {600, 180}});
  ui::image(reportField, {.sprite = "white", .color = {0.92f, 0.93f, 0.96f, 1}});
  UiInputField& field = reportField.addComponent<UiInputField>();
  // Must stay ahead of attachReport, which reads the placeholder into a text of its own.
  field.placeholder = "Describe the problem...";
  closeButton(parts, report, showPanel(parts, report, false));
  attachReport(report, *reportTitle, field, parts);
  SceneObject& rating = buildRatingPrompt(canvas, report, parts);
  menu.panelRating = &rating;

  // The main buttons open their panels.
  onClick(scenes::built(parts.shopButton), showPanel(parts, scenes::built(parts.shopPanel), true));
  onClick(scenes::built(parts.optionsButton), showPanel(parts, settings, true));
  // Opens the same panel as the reset button, with index 1 in place of 0.
  onClick(scenes::built(parts.exitButton), [ask = askWith(1)] { ask(); });
  onClick(scenes::built(parts.reportButton), showPanel(parts, report, true));
  onClick(scenes::built(parts.gamesButton), showPanel(parts, games, true, true));

  // The popup: its first child carries the text; the two sounds are its own.
  SceneObject& popup = ui::rect(scenes::built(parts.popupCanvas), {.name = "Message", .anchor = {0.5f, 0.86f}, .pivot = {0.5f, 1}, .position = {0, -15}, .size = {760, 74},
                                         .active = false});
  // No raycast target, so the popup's background does not take presses meant for what lies under
  // it.
  ui::image(popup, {.sprite = "panel", .color = {0.08f, 0.1f, 0.16f, 1}, .raycastTarget = false});
  ui::textRect(popup, {.name = "Text", .size = {720, 64}}, {.text = "", .size = 28});
  // The sounds are added after the text, which has to remain the popup's first child.
  auto& error = popup.createChild("ErrorSound").addComponent<AudioSource>();
  error.clip = "error";
  auto& buy = popup.createChild("BuySound").addComponent<AudioSource>();
  buy.clip = "purchase";
  parts.message = &popup;
  menu.message = &popup;
  scenes::built(parts.shop).message = &popup;
  attachPopupMotion(popup, error, buy);
  // Wired here and not in buildRatingPrompt, because the popup did not exist yet at that point.
  // The component is used without a null test, as buildRatingPrompt adds it to every prompt it
  // returns.
  rating.getComponent<PanelRating>()->notice = popupNotice(parts);

  // The garage camera sits on the same object as the menu component, so it is looked up from
  // there. The screen comes back inactive, and activating it through menu.loadScene starts the
  // race load.
  menu.loadScene = &scenes::buildLoadingScreen(canvas, menu.object().getComponent<Camera>());
  attachLanguagePanel(languagePanel, menu);
}

}  // namespace kart::menu_scene
