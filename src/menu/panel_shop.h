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

  void Kart(int n);
  void Wheel(int n);
  void Select(int n);
  void Button(const std::string& key);
  void SetBackNumber();
  void SceneColor();
  void PlayVideo();
  void HandleShowResult(AdResult result);
  void Reference();
  void SetColor(float value);
  void Message(const std::string& name);

  void Energy();
  void ClosePanelEnergy();
  void BuyEnergy();
  void VideoEnergy();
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
