#pragma once
// The objects of the menu scene that its build stages wire together, kept as each stage makes them
// so that no stage looks an object up by name again.
#include <functional>
#include <string>

#include "panels/own_texts.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/core/scene_registry.h"
#include "platform/ui/ui_builder.h"

namespace kart {

class StartCamera;
class Energy;
class PanelShop;
class PanelEnergy;

struct MenuParts {
  Ref<StartCamera> menu;  // on "Main Camera"
  Ref<SceneObject> kart;  // the garage kart with its sphere collider
  Ref<SceneObject> canvas;
  Ref<SceneObject> popupCanvas;  // over every panel, the achievements' canvas included
  Ref<Energy> energy;   // on "Charge"
  Ref<PanelShop> shop;  // on "PanelShop"
  Ref<PanelEnergy> panelEnergy;
  Ref<SceneObject> bg;
  Ref<SceneObject> message;
  Ref<SceneObject> panelLanguage;
  Ref<SceneObject> panelAchievements;
  // The menu screen's buttons, which the panels' stage binds to the panels they open.
  Ref<UiButton> shopButton;
  Ref<UiButton> achievementsButton;
  Ref<UiButton> optionsButton;
  Ref<UiButton> gamesButton;
  Ref<UiButton> exitButton;
  Ref<UiButton> reportButton;
  Ref<SceneObject> shopPanel;  // "PanelShop"
};

namespace menu_scene {

// The narrowest the menu's canvas gets, in canvas units (the reference height is 720).
inline constexpr float kMenuMinWidth = 1240;

// The garage: camera, sky and fog, two lights, the turntable with the player's kart, the music.
void buildGarage(SceneBuild& build, MenuParts& parts);
// The menu screen: balances, the energy display, the main buttons, the backdrop.
void buildScreen(SceneBuild& build, MenuParts& parts);
// The shop and the energy panel.
void buildShop(MenuParts& parts);
// Settings, language, reset and exit, achievements, rating and report, the games question, the
// message popup and the loading screen; then the last wiring.
void buildPanels(MenuParts& parts);
// The achievements panel on a canvas of its own, wired to the menu's button and count-up.
void buildAchievementsPanel(SceneBuild& build, MenuParts& parts);

// Shared by the stages: a button that also plays the menu's click.
ui::ButtonParts menuButton(MenuParts& parts, SceneObject& parent, const ui::RectDef& r, const std::string& caption,
                           std::function<void()> onClick, Color color = {0.2f, 0.45f, 0.85f, 1},
                           float captionSize = 30);
// A centred, opaque panel with a title that takes every press while it shows; inactive until opened.
SceneObject& panel(SceneObject& parent, const std::string& name, const std::string& title, Vec2 size, UiText** titleText = nullptr);
// Shows a text in the menu's message popup with the error sound (the popup must be built).
std::function<void(const std::string&)> popupNotice(MenuParts& parts);
// Gives a label one of our own texts, in the store's language when it is created.
void ownLabel(UiText* text, own_texts::Id id);
// Turns the garage drag on or off (a panel covers the garage).
void setGarageDrag(MenuParts& parts, bool on);
// A handler that shows (on) or hides a panel, with the backdrop when `withBackdrop`, turning the
// garage drag off while the panel is shown.
std::function<void()> showPanel(MenuParts& parts, SceneObject& panel, bool on, bool withBackdrop = false);

}  // namespace menu_scene
}  // namespace kart
