/*
 * Prepares the menu scene from the saved store in one start routine: language and labels, garage
 * dressing, music and first-run values, then the rating prompt and, after a short wait, the coin
 * count-up. A second routine runs beside it, measuring the frame rate and lowering the resolution
 * on slow devices. The store is the state shared by these steps: the dressing methods read the
 * stored choices, the count-up moves the pending coins into the balance, and Play takes one unit
 * of energy. The per-frame update handles the back key and keeps the balances hidden while the
 * shop is open.
 */
#include "menu/start_camera.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>

#include "menu/energy.h"
#include "menu/popup.h"
#include "panels/own_texts.h"
#include "panels/panel_language.h"
#include "platform/core/build_settings.h"
#include "platform/core/device.h"
#include "platform/core/input_state.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/store/store.h"
#include "saved/game_ids.h"
#include "saved/saved_keys.h"
#include "saved/saved_plate.h"

namespace kart {

namespace {

// Keys of the localized labels, by entry of `texts`.
constexpr std::array<int, 12> kLabelKeys{0, 1, 2, 3, 4, 33, 25, 34, 36, 43, 12, 13};
// These are positions in kLabelKeys, not key numbers: position 5 reads key 33 and position 6 reads
// key 25.
constexpr int kLabelPlaceholder = 5;
constexpr int kLabelBuy = 6;

// The cast to unsigned char is needed because toupper is undefined for negative char values, which
// bytes of accented letters can be.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// An index outside the array falls back to entry 0, so with three skins a stored 3 or -1 gives the
// first one.
template <std::size_t N>
const std::string& pick(const std::array<std::string, N>& a, std::int32_t index) {
  return a[index >= 0 && static_cast<std::size_t>(index) < N ? static_cast<std::size_t>(index) : 0];
}

// Text 0 stands for the whole set: if it is empty, the labels keep their built wording.
bool localized(const Store& s) { return !s.getString(saved::textKey(0)).empty(); }

}  // namespace

StartCamera* StartCamera::find(const World& world) {
  SceneObject* cam = world.find(names::kMainCamera);
  return cam ? cam->getComponent<StartCamera>() : nullptr;
}

int StartCamera::languageIndexOf(const std::string& systemLanguage) {
  const int n = languageIndex(systemLanguage);
  return n > 0 ? n : -1;
}

// The counts are compared for equality, so the prompt is due only at the exact value: 10 races
// with rating 2 show it, 11 do not. Rating 1 rules it out whatever the other values are.
bool StartCamera::showsRating(int races, int rating, int buyKart) {
  if (rating == 1) return false;
  return (races == 1 && rating == 0) || (races == 10 && rating == 2) || (buyKart == 3 && rating == 3);
}

void StartCamera::awake() { tick_ = object().getComponent<AudioSource>(); }

void StartCamera::start() { startRoutine(StartUp()); }

Routine StartCamera::StartUp() {
  Store& s = store();
  if (s.hasKey(saved::Language)) {
    if (panelLanguage) panelLanguage->SetNewWords();
  } else {
    // An unknown system language or a missing panel stores 0, so the next start finds the key and
    // skips this detection.
    int index = languageIndexOf(input().systemLanguage);
    if (index > 0 && panelLanguage) panelLanguage->SetLanguage(index);
    else s.setInt(saved::Language, 0);
  }

  startRoutine(FirstStepToLuck());
  world().device().setKeepScreenOn(true);
  // This is the balance without the pending coins, which the count-up adds later.
  if (moneyText) moneyText->text = std::to_string(s.getInt(saved::Money));
  if (diamond) diamond->text = std::to_string(s.getInt(saved::Diamond));

  if (localized(s)) {
    for (std::size_t n = 0; n < texts.size(); ++n) {
      std::string t = s.getString(saved::textKey(kLabelKeys[n]));
      // A key lost from a hand-edited store keeps the built English label rather than a blank.
      if (t.empty()) continue;
      if (n == kLabelBuy) t = upper(t);
      if (n == kLabelPlaceholder) {
        if (plateField) plateField->placeholder = t;
      } else if (texts[n]) {
        texts[n]->text = t;
      }
    }
  }

  KartSkin();
  WheelSkin();
  BackNumber();

  // The player survives scene loads, so a later visit to the menu finds it by this name and
  // creates no second one.
  SceneObject* player = world().find(names::kMusicPlayer);
  if (!player && music) {
    player = &world().instantiate(music, Vec3(0.0f), identityRotation());
    player->setName(names::kMusicPlayer);
    world().keepAcrossLoads(*player);
  }
  world().setTimeScale(1);
  if (s.getInt(saved::Sky) == 1) Sky();

  // Testing for the key rather than for zero keeps a stored 0, such as a muted sound, from being
  // overwritten. The defaults must be in place before the volumes are read below.
  if (!s.hasKey(saved::Music)) s.setInt(saved::Music, saved::FirstRunMusic);
  if (!s.hasKey(saved::Sound)) s.setInt(saved::Sound, saved::FirstRunSound);
  if (!s.hasKey(saved::ForceField)) s.setInt(saved::ForceField, saved::FirstRunForceField);
  if (!s.hasKey(saved::Kit)) s.setInt(saved::Kit, saved::FirstRunKit);

  // Volumes out of 0-100 in the store play at the nearest volume there is.
  if (click) click->volume = static_cast<float>(std::clamp(s.getInt(saved::Sound), 0, 100)) * 0.01f;
  if (player)
    if (auto* a = player->getComponentInChildren<AudioSource>()) a->volume = static_cast<float>(std::clamp(s.getInt(saved::Music), 0, 100)) * 0.01f;

  if (panelRating && showsRating(s.getInt(saved::Races), s.getInt(saved::Rating), s.getInt(saved::BuyKart))) {
    panelRating->setActive(true);
    setKartCollider(false);
  }

  co_await WaitSeconds{0.2};
  StartMoneyCountUp();
}

// A run stopped halfway has credited nothing, so the new one reads both amounts again and no coins
// are lost or doubled.
void StartCamera::StartMoneyCountUp() {
  // Only the count-up restarts: the adaptive resolution keeps measuring.
  stopRoutine(moneyRoutine_);
  moneyRoutine_ = startRoutine(Money(store().getInt(saved::Money), store().getInt(saved::MoneyPlay)));
}

// With 50 coins and 3 pending it shows 50, 51, 52 and 53, then credits 53 when the count reaches
// 4. The credit is computed from the amounts passed in, so code that changes either stored amount
// meanwhile has to restart the count-up.
Routine StartCamera::Money(std::int32_t money, std::int32_t moneyPlay) {
  money_ = money;
  moneyPlay_ = std::max(moneyPlay, 0);  // a negative pending amount is nothing to credit
  if (moneyPlay_ > 0 && tick_) {
    tick_->volume = static_cast<float>(store().getInt(saved::Sound)) * 0.003f;
    tick_->play();
  }
  for (count_ = 0;; ++count_) {
    if (count_ > moneyPlay_) {
      // The sum is taken in 64 bits and capped, so 2147483640 plus 100 stores 2147483647 instead
      // of overflowing.
      const std::int64_t sum = static_cast<std::int64_t>(money_) + moneyPlay_;
      const auto credited = static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
      // No wait separates the two writes, so a restart cannot find coins credited and still
      // pending.
      store().setInt(saved::Money, credited);
      store().setInt(saved::MoneyPlay, 0);
      for (UiText* t : {moneyText.get(), shopMoneyText.get()})
        if (t) t->text = std::to_string(credited);
      co_return;
    }
    for (UiText* t : {moneyText.get(), shopMoneyText.get()})
      if (t) t->text = std::to_string(static_cast<std::int64_t>(money_) + count_);
    co_await WaitSeconds{0.01};
  }
}

Routine StartCamera::FirstStepToLuck() {
  // A pass never takes the picture below half the screen: past that it only gets blurrier.
  constexpr float kFloor = 0.5f;
  co_await NextFrame{};
  Device& d = world().device();
  width_ = static_cast<float>(d.screenWidth);
  height_ = static_cast<float>(d.screenHeight);
  auto measure = [this]() {
    const double dt = time().unscaledDeltaTime;
    // A frame time of zero counts as infinitely fast, which avoids the division and never lowers
    // the resolution.
    const float fps = dt > 0 ? static_cast<float>(1.0 / dt) : std::numeric_limits<float>::infinity();
    maxFPS_ = std::max(maxFPS_, fps);
  };
  maxFPS_ = 0;
  for (i_ = 0; i_ < 5; ++i_) {
    measure();
    co_await NextFrame{};
  }
  // The best of the five frames decides, so rates of 20, 22, 30, 21 and 19 leave the resolution
  // alone.
  if (maxFPS_ >= 29) co_return;
  for (;;) {
    maxFPS_ = 0;
    for (i_ = 0; i_ < 5; ++i_) {
      measure();
      co_await NextFrame{};
    }
    if (width_ * 0.95f < static_cast<float>(d.screenWidth) * kFloor) co_return;
    // The running size stays in floats and is truncated only for the call, so rounding does not
    // build up: 1000 becomes 950, then 902.5, passed as 902. One factor for both sides keeps the
    // picture's proportions.
    width_ *= 0.95f;
    height_ *= 0.95f;
    world().device().setResolution(static_cast<int>(width_), static_cast<int>(height_));
    co_await NextFrame{};
    if (maxFPS_ >= 29) co_return;
  }
}

void StartCamera::KartSkin() {
  if (SceneObject* o = world().find(names::kKartSkin))
    if (auto* r = o->getComponent<MeshRenderer>()) r->material.mainTexture = pick(kartSkin, store().getInt(saved::Kart));
}

void StartCamera::WheelSkin() {
  const std::string& skin = pick(wheelSkin, store().getInt(saved::Wheel));
  for (int n = 1; n <= 4; ++n)
    if (SceneObject* o = world().find(names::kWheelPrefix + std::to_string(n)))
      if (auto* r = o->getComponent<MeshRenderer>()) r->material.mainTexture = skin;
}

void StartCamera::Sky() {
  const bool second = store().getInt(saved::Sky) == 1;
  if (look) {
    look->environment.skybox = sky[second ? 1 : 0];
    look->environment.fogColor = second ? Color{0.95f, 0.78f, 0.65f, 1} : Color{0.72f, 0.82f, 0.92f, 1};
  }
  // Rows are the skies and columns the two lights, so the second sky dims them from 0.8 and 0.4 to
  // 0.6 and 0.3.
  const float intensity[2][2] = {{0.8f, 0.4f}, {0.6f, 0.3f}};
  for (std::size_t n = 0; n < 2; ++n)
    if (light[n]) light[n]->intensity = intensity[second ? 1 : 0][n];
}

// Text and colour are applied separately, and whichever is not stored keeps the look set in the
// scene.
void StartCamera::BackNumber() {
  if (!backNumber) return;
  const Store& s = store();
  if (s.hasKey(saved::BackNumber))
    if (auto* t = backNumber->getComponent<TextMesh>()) t->text = saved::plateText(s.getString(saved::BackNumber));
  if (const auto colour = saved::plateColor(s))
    if (auto* r = backNumber->getComponent<MeshRenderer>()) r->material.color = *colour;
}

void StartCamera::Click() {
  if (click) click->play();
}

// The page is opened only if one is configured; a missing page and a failed opening both lead to
// the same popup.
void StartCamera::Quorvane() {
  const auto* settings = world().service<BuildSettings>();
  const bool set = settings && !settings->makerPage.empty();
  if (!set) logLine("StartCamera", "no maker page is configured");
  // The question has closed: without a page to show the player would be left with nothing.
  if ((!set || !world().device().openUrl(settings->makerPage)) && message)
    menu::showPopup(*message, own_texts::text(own_texts::PageNotOpened, store()), true);
}

void StartCamera::Play() {
  if (!isCanPlay) {
    Message(true);
    return;
  }
  Store& s = store();
  const std::int32_t energy = s.getInt(saved::Energy);
  if (energy > 0) {
    // An amount above full counts as full before the unit is taken, so it leaves one less than
    // full.
    s.setInt(saved::Energy, std::min(energy, saved::FullEnergy) - 1);
    if (SceneObject* charge = world().find(names::kCharge))
      if (auto* e = charge->getComponent<Energy>()) e->SetLastSession();
    if (loadScene) loadScene->setActive(true);
    return;
  }
  Message(false);
  // A store that went below zero gets the refill offer too.
  if (panelEnergy) panelEnergy->setActive(true);
  if (bg) bg->setActive(true);
}

// The stored text is tried first; the English one stands in when the texts are not stored or this
// one is empty.
void StartCamera::Message(bool isError) {
  if (!message) return;
  const Store& s = store();
  std::string text;
  if (s.hasKey(saved::textKey(0))) text = s.getString(saved::textKey(isError ? 8 : 28));
  if (text.empty()) text = isError ? "Internet connection error" : "You don't have enough energy";
  menu::showPopup(*message, text, true);
}

void StartCamera::setKartCollider(bool on) {
  if (SceneObject* k = world().find(names::kKart))
    if (auto* c = k->getComponent<Collider>()) c->setEnabled(on);
}

// The shop panel's state is polled, so the balances follow it however it was opened or closed, and
// setActive is called only on a change.
void StartCamera::update() {
  if (input().backPressed) onBack();
  if (balances && shopPanel) {
    const bool show = !shopPanel->activeSelf();
    if (balances->activeSelf() != show) balances->setActive(show);
  }
}

// One press closes at most one panel, the first found in this order. The achievements panel comes
// last and is asked to close through its callback instead of being switched off here.
void StartCamera::onBack() {
  World& w = world();
  if (SceneObject* p = w.find(names::kPanelSettings)) {
    p->setActive(false);
    setKartCollider(true);
  } else if (SceneObject* p = w.find(names::kPanelShop)) {
    p->setActive(false);
    setKartCollider(true);
  } else if (SceneObject* p = w.find(names::kPanelLanguage)) {
    p->setActive(false);
    if (SceneObject* b = w.find(names::kBackdrop)) b->setActive(false);
  } else if (SceneObject* p = w.find(names::kPanelRemoveAndExit)) {
    p->setActive(false);
    setKartCollider(true);
    if (SceneObject* b = w.find(names::kBackdrop)) b->setActive(false);
  } else if (w.find(names::kPanelAchievements) && closeAchievements) {
    closeAchievements();
  }
}

}  // namespace kart
