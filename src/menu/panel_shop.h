#pragma once
// The shop panel, on "PanelShop": karts, wheel sets and the second sky for diamonds, first-aid kits,
// force fields and the plate text for coins, the plate scene, 100 coins for a video; also the
// menu's message popup and the energy panel's operations (open, close, refill for diamonds).
#include <array>
#include <string>

#include "platform/ads/ads_service.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_elements.h"

namespace kart {

class PanelShop : public Component {
 public:
  static constexpr std::array<int, 3> kartPrice{0, 5, 10};   // diamonds
  static constexpr std::array<int, 3> wheelPrice{0, 3, 5};   // diamonds
  static constexpr int skyPrice = 10;                        // diamonds
  static constexpr int stockPrice = 20;                      // coins, a kit or a force field
  static constexpr int platePrice = 50;                      // coins
  static constexpr int energyPrice = 2;                      // diamonds
  static constexpr int videoCoins = 100;
  // Longest plate text the field takes, in characters.
  static constexpr int plateLimit = 12;

  // One row of the message table.
  struct MessageText {
    const char* name;
    int key;  // "L_" number of the localized text
    const char* english;
    bool error;  // error sound, else the purchase sound
  };
  // The row for a message name (exact, case-sensitive), or nullptr.
  static const MessageText* messageText(const std::string& name);

  // --- Set in the scene. Each kart and wheel button has, by child index: 1 the picture (its first
  // child the lock icon), 2 the selection mark, 3 the price tag.
  std::array<Ref<SceneObject>, 3> kart{};
  std::array<Ref<SceneObject>, 3> wheel{};
  std::array<Ref<SceneObject>, 2> check{};   // each sky's check mark
  std::array<Ref<SceneObject>, 2> select{};  // each sky's label (a UiText), shown on the other sky
  std::array<Ref<UiImage>, 2> button{};
  std::array<Ref<UiImage>, 2> bg{};
  Ref<SceneObject> Lock;
  Ref<SceneObject> button3;  // the coin video's button
  Ref<SceneObject> load;     // its spinner
  Ref<SceneObject> panelReference;
  Ref<UiText> text;  // title
  Ref<UiText> money;
  Ref<UiText> kit;
  Ref<UiText> forceField;
  Ref<UiText> diamond;
  Ref<UiInputField> inputField;
  Ref<SceneObject> message;  // the popup
  Ref<SceneObject> BG;       // backdrop of the energy panel
  Ref<SceneObject> panelEnergy;

  void onEnable() override;   // set-up, the first time
  void onDisable() override;  // drops a video in preparation

  // Kart n (0..2): buys it for diamonds unless owned (kart 0 is free), then chooses it and
  // dresses the garage kart; too few diamonds: the "purchase" message and nothing else.
  void Kart(int n);
  // The same for wheel set n (0..2).
  void Wheel(int n);
  // Sky n (0..1): buys the second sky for diamonds the first time, then chooses it and swaps the
  // tiles' selected look.
  void Select(int n);
  // Buys one of `key` ("Kit" or "ForceField") for coins; any other key does nothing.
  void Button(const std::string& key);
  // Buys the plate text typed in the field for coins; refuses an empty or unchanged text.
  void SetBackNumber();
  // Loads the plate scene, where the plate's colour is chosen.
  void SceneColor();
  // Shows a rewarded video for 100 coins; gives up with the "error" message after 10 s.
  void PlayVideo();
  // The video's outcome: coins counted up when finished, else the "error" or "skip" message.
  void HandleShowResult(AdResult result);
  // Shows or hides the help panel.
  void Reference();
  // Logs the given colour value; the plate scene does the colouring.
  void SetColor(float value);
  // Shows the popup with the message table's text for `name`, localized, with its sound; an
  // unknown name shows an empty popup.
  void Message(const std::string& name);

  // The energy panel: opens it unless the energy is full ("energy" message then).
  void Energy();
  // Closes the energy panel and its backdrop.
  void ClosePanelEnergy();
  // Refills the energy for diamonds and closes the panel; too few diamonds: "purchase".
  void BuyEnergy();
  // Refills the energy after a finished video and closes the panel.
  void VideoEnergy();
  // Shows the stored diamonds.
  void SetDiamondText();

 private:
  struct Goods {
    std::array<Ref<SceneObject>, 3>* buttons;
    const char* ownedKey;
    const char* choiceKey;
    const std::array<int, 3>* price;
  };
  void buyItem(const Goods& g, int n);
  void refreshItems(const Goods& g);
  Goods karts();
  Goods wheels();
  void showStock();
  Routine Loading();
  Routine Timeout();

  bool setUp_ = false;
  RoutineId loading_ = 0, timeout_ = 0;
};

}  // namespace kart
