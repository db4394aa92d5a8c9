#include <string>

#include "menu/panel_shop.h"
#include "menu/start_camera.h"
#include "platform/audio/audio_source.h"
#include "platform/core/device.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/ui/ui_builder.h"
#include "scenes/menu_panel_plugs.h"
#include "scenes/menu_parts.h"

namespace kart::menu_scene {

namespace {

constexpr Color kRed{0.75f, 0.25f, 0.22f, 1};
constexpr Color kGreen{0.18f, 0.7f, 0.3f, 1};
constexpr Color kGrey{0.4f, 0.42f, 0.5f, 1};
constexpr const char* kLanguageNames[8] = {"English", "Русский", "中文", "日本語", "Français", "Deutsch", "Italiano", "Español"};

void onClick(SceneObject& button, std::function<void()> fn) { button.getComponent<UiButton>()->onClick.push_back(std::move(fn)); }

UiText* caption(UiButton& b) { return b.object().findChild("Text")->getComponent<UiText>(); }

void closeButton(MenuParts& parts, SceneObject& p, std::function<void()> fn) {
  menuButton(parts, p, {.name = "Close", .anchor = {1, 1}, .position = {-45, -42}, .size = {56, 56}}, "X", std::move(fn), kRed);
}

// The language panel: children 0 and 1 are the title and the close button, 2 to 9 the eight
// languages in index order, each with an inactive check mark as its first child.
SceneObject& buildLanguagePanel(MenuParts& parts, SceneObject& canvas) {
  SceneObject& p = panel(canvas, "PanelLanguage", "Language", {760, 440});
  closeButton(parts, p, showPanel(parts, p, false, true));
  for (int n = 0; n < 8; ++n) {
    const float x = n % 2 == 0 ? -180.0f : 180.0f, y = 110.0f - 70.0f * static_cast<float>(n / 2);
    SceneObject& b = menuButton(parts, p, {.name = "Language" + std::to_string(n), .position = {x, y - 30}, .size = {320, 58}}, "", nullptr,
                                {0.22f, 0.26f, 0.36f, 1}).object();
    ui::imageRect(b, {.name = "Check", .anchor = {0, 0.5f}, .position = {32, 0}, .size = {32, 32}, .active = false},
                  {.sprite = "check", .color = {0.3f, 1, 0.4f, 1}, .raycastTarget = false});
    ui::textRect(b, {.name = "Name", .position = {20, 0}, .size = {240, 50}}, {.text = kLanguageNames[n], .size = 28});
  }
  return p;
}

SceneObject& question(SceneObject& canvas, const std::string& name, const std::string& text, UiText** textOut = nullptr) {
  SceneObject& p = panel(canvas, name, "", {640, 300});
  UiText& t = ui::textRect(p, {.name = "Question", .position = {0, 40}, .size = {560, 120}}, {.text = text, .size = 30});
  if (textOut) *textOut = &t;
  return p;
}

}  // namespace

void buildPanels(MenuParts& parts) {
  SceneObject& canvas = *parts.canvas;
  StartCamera& menu = *parts.menu;
  Ref<StartCamera> m(&menu);

  // Settings: the language, the maker's games, reset and quit live behind it.
  SceneObject& settings = panel(canvas, "PanelSettings", "Settings", {640, 460});
  closeButton(parts, settings, showPanel(parts, settings, false));
  SceneObject& language = buildLanguagePanel(parts, canvas);
  parts.panelLanguage = &language;
  menuButton(parts, settings, {.name = "Language", .position = {0, 60}, .size = {360, 64}}, "Language", [s = Ref<SceneObject>(&settings),
             show = showPanel(parts, language, true, true)] {
    if (s) s->setActive(false);
    show();
  });

  SceneObject& exit = question(canvas, "PanelRemoveAndExit", "Do you want to quit the game?");
  Ref<SceneObject> ex(&exit);
  menuButton(parts, exit, {.name = "Yes", .anchor = {0.5f, 0}, .position = {-120, 60}, .size = {190, 64}}, "Yes", [m] {
    if (m) m->world().device().quit();
  }, kGreen);
  menuButton(parts, exit, {.name = "No", .anchor = {0.5f, 0}, .position = {120, 60}, .size = {190, 64}}, "No",
             showPanel(parts, exit, false, true), kRed);

  // The maker's other games: a question first, then the store page.
  SceneObject& games = question(canvas, "PanelGames", "Do you want to visit the store and learn about my other games?", &menu.texts[9]);
  std::function<void()> hideGames = showPanel(parts, games, false, true);
  menu.texts[10] = caption(menuButton(parts, games, {.name = "Yes", .anchor = {0.5f, 0}, .position = {-120, 60}, .size = {190, 64}}, "Yes",
                                      [m, hideGames] {
                                        hideGames();
                                        if (m) m->Quorvane();
                                      }, kGreen));
  menu.texts[11] = caption(menuButton(parts, games, {.name = "No", .anchor = {0.5f, 0}, .position = {120, 60}, .size = {190, 64}}, "No",
                                      hideGames, kRed));
  menuButton(parts, settings, {.name = "MoreGames", .position = {0, -20}, .size = {360, 64}}, "More games",
             [s = Ref<SceneObject>(&settings), show = showPanel(parts, games, true, true)] {
               if (s) s->setActive(false);
               show();
             }, {0.55f, 0.35f, 0.8f, 1});

  // The achievements panel stays active and slides in from the right; until it has its own
  // component, opening and closing move it.
  SceneObject& achievements = ui::rect(canvas, {.name = "PanelAchievements", .anchor = {1, 0.5f}, .pivot = {0, 0.5f}, .position = {0, 0}, .size = {760, 620}});
  ui::image(achievements, {.sprite = "panel", .color = {0.13f, 0.16f, 0.24f, 0.97f}});
  ui::textRect(achievements, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -42}, .size = {600, 56}}, {.text = "Achievements", .size = 40});
  parts.panelAchievements = &achievements;
  auto slide = [a = Ref<SceneObject>(&achievements), k = Ref<SceneObject>(parts.kart)](bool in) {
    return [a, k, in] {
      if (a)
        if (auto* r = a->getComponent<UiRect>()) r->anchoredPosition = {in ? -880.0f : 0.0f, 0};
      if (k)
        if (auto* c = k->getComponent<Collider>()) c->setEnabled(!in);
    };
  };
  closeButton(parts, achievements, slide(false));
  menu.closeAchievements = slide(false);

  // The rating prompt and the problem report.
  SceneObject& rating = panel(canvas, "PanelRating", "Rating", {640, 340});
  ui::textRect(rating, {.name = "Question", .position = {0, 30}, .size = {560, 80}}, {.text = "What rating would you give?", .size = 30});
  closeButton(parts, rating, showPanel(parts, rating, false));
  menu.panelRating = &rating;
  SceneObject& report = panel(canvas, "PanelReport", "Report", {700, 420});
  SceneObject& reportField = ui::rect(report, {.name = "ReportField", .position = {0, 10}, .size = {600, 180}});
  ui::image(reportField, {.sprite = "white", .color = {0.92f, 0.93f, 0.96f, 1}});
  reportField.addComponent<UiInputField>().placeholder = "Describe the problem...";
  closeButton(parts, report, showPanel(parts, report, false));

  // The main buttons open their panels.
  onClick(*canvas.findChild("Shop"), showPanel(parts, *parts.shop->object().parent()->findChild("PanelShop"), true));
  onClick(*canvas.findChild("Options"), showPanel(parts, settings, true));
  onClick(*canvas.findChild("Exit"), showPanel(parts, exit, true, true));
  onClick(*canvas.findChild("Report"), showPanel(parts, report, true));
  onClick(*canvas.findChild("Games"), showPanel(parts, games, true, true));
  onClick(*canvas.findChild("Achievements"), slide(true));
  (void)ex;

  // The popup: its first child carries the text; the two sounds are its own.
  SceneObject& popup = ui::rect(canvas, {.name = "Message", .anchor = {0.5f, 0.86f}, .pivot = {0.5f, 1}, .position = {0, -15}, .size = {760, 74},
                                         .active = false});
  ui::image(popup, {.sprite = "panel", .color = {0.08f, 0.1f, 0.16f, 0.95f}, .raycastTarget = false});
  ui::textRect(popup, {.name = "Text", .size = {720, 64}}, {.text = "", .size = 28});
  auto& error = popup.createChild("ErrorSound").addComponent<AudioSource>();
  error.clip = "error";
  auto& buy = popup.createChild("BuySound").addComponent<AudioSource>();
  buy.clip = "purchase";
  parts.message = &popup;
  menu.message = &popup;
  parts.shop->message = &popup;
  attachPopupMotion(popup, error, buy);

  menu.loadScene = &buildLoadingScreen(canvas);
  attachLanguagePanel(language, menu);
}

}  // namespace kart::menu_scene
