#pragma once
// The menu scene's controller, on "Main Camera": start-up (language, balances, garage dressing, the
// music player, first-run values, rating prompt), the coin count-up, the adaptive resolution, Play
// with its short popup, and the back key that closes the panel covering the garage.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_elements.h"

namespace kart {

class PanelLanguage;
class World;

class StartCamera : public Component {
 public:
  // --- Set in the scene.
  Ref<PanelLanguage> panelLanguage;
  Template music;                       // the music player that lives across scenes
  Ref<SceneObject> panelRating;         // the rating prompt
  Ref<SceneObject> backNumber;          // the garage plate: TextMesh and MeshRenderer
  // Labels replaced in localized mode; entry 5, the plate field's placeholder, is `plateField`.
  std::array<Ref<UiText>, 12> texts{};
  Ref<UiInputField> plateField;
  Ref<UiText> moneyText;
  Ref<UiText> shopMoneyText;  // the shop's coin balance, counted up with moneyText
  Ref<UiText> diamond;
  // The coin and diamond counters, hidden while the shop is open: it shows its own just below.
  Ref<SceneObject> balances;
  Ref<SceneObject> shopPanel;
  std::array<std::string, 2> sky{"sky0", "sky1"};
  std::array<std::string, 3> kartSkin{"kart0", "kart1", "kart2"};
  std::array<std::string, 3> wheelSkin{"wheel0", "wheel1", "wheel2"};
  std::array<Ref<Light>, 2> light{};
  Ref<SceneLook> look;  // the scene's sky and fog
  Ref<AudioSource> click;
  // Play and its popup.
  bool isCanPlay = false;  // set by the energy routine once a time query of this visit succeeded
  Ref<SceneObject> loadScene;
  Ref<SceneObject> panelEnergy;
  Ref<SceneObject> bg;
  Ref<SceneObject> message;
  // Asks the achievements panel to slide out; the back key's last resort.
  std::function<void()> closeAchievements;

  // The menu's controller on the active "Main Camera", or nullptr outside the menu.
  static StartCamera* find(const World& world);
  // The system language's name ("German") as a language index; -1 for a language the game lacks.
  static int languageIndexOf(const std::string& systemLanguage);
  // Whether this menu entry shows the rating prompt.
  static bool showsRating(int races, int rating, int buyKart);

  // Creation set-up: takes the count-up's sound from this object.
  void awake() override;
  // Runs the start-up: language, balances, localized labels, garage dressing, the music player,
  // first-run values, the rating prompt, then the coin count-up.
  void start() override;
  void update() override;  // the back key; the balances behind the shop

  // Counts "MoneyPlay" up into the shown balance, one coin each 0.01 s, then credits
  // it to "Money" and zeroes "MoneyPlay"; restarts a count-up already running.
  void StartMoneyCountUp();
  // Dresses the garage kart's body with the stored "Kart" choice.
  void KartSkin();
  // Dresses the four garage wheels with the stored "Wheel" choice.
  void WheelSkin();
  // Sky, fog and the two lights for the stored "Sky" choice.
  void Sky();
  // The garage plate's text and colour from the store.
  void BackNumber();
  // Plays the menu's click.
  void Click();
  // Opens the maker's page (the other games); logs when none is configured.
  void Quorvane();
  // The Play button: without a service time this visit, the connection error; with energy, spends
  // one unit and shows the loading screen into the race; without, the energy message and the
  // refill panel.
  void Play();
  // The short popup: the connection error (true) or the missing energy (false), localized.
  void Message(bool isError);

  // The count-up's display value; the store is written only at its end.
  bool countingUp() const { return isRoutineRunning(moneyRoutine_); }

 private:
  Routine StartUp();
  Routine Money(std::int32_t money, std::int32_t moneyPlay);
  Routine FirstStepToLuck();
  void setKartCollider(bool on);
  void onBack();

  Ref<AudioSource> tick_;  // the count-up's own sound, on this object
  RoutineId moneyRoutine_ = 0;
  std::int32_t money_ = 0, moneyPlay_ = 0, count_ = 0;
  float width_ = 0, height_ = 0, maxFPS_ = 0;
  int i_ = 0;
};

}  // namespace kart
