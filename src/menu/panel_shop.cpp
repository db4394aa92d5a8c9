/*
 * Sells karts, wheels, a sky, kits, force fields, plates and energy, and shows what the player
 * holds. A purchase compares the balance with the price, answers "purchase" if it falls short,
 * else takes the price, writes the goods to the store and answers "buy". Balances, ownership and
 * choices live in the store; captions are redrawn from it, and StartCamera is told after the new
 * value is written. A video runs as two routines, Loading and Timeout, and the one that gets there
 * first stops the other.
 */
#include "menu/panel_shop.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "menu/energy.h"
#include "menu/popup.h"
#include "menu/start_camera.h"
#include "menu/video_request.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/store/store.h"
#include "saved/game_ids.h"
#include "saved/saved_keys.h"

namespace kart {

namespace {

// Each row holds the name callers pass to Message(), the number of the localized text, the English
// text used without a localization, and whether the popup shows an error. The array size is
// written out, so a new row needs it raised.
constexpr std::array<PanelShop::MessageText, 8> kMessages{{
    {"buy", 26, "You bought this purchase", false},
    {"purchase", 27, "You do not have enough money for this purchase", true},
    {"energy", 30, "You have enough energy", true},
    {"null", 31, "Text field can not be empty", true},
    {"old", 41, "The new name must not match the old one", true},
    {"error", 8, "Internet connection error", true},
    {"skip", 42, "Watch the ad to the end to get your reward", true},
    {"report", 37, "Report sent. Thanks for the help", false},
}};

constexpr double kVideoTimeout = 10;

bool localized(const Store& s) { return !s.getString(saved::textKey(0)).empty(); }

void setActive(const Ref<SceneObject>& o, bool on) {
  if (o) o->setActive(on);
}

// The typed plate text as a plate can show it: no control characters, no white space at either
// end, at most `limit` characters (UTF-8 code points).
std::string plateText(const std::string& typed, int limit) {
  std::string out;
  int chars = 0;
  for (unsigned char c : typed) {
    if (c < 0x20 || c == 0x7f) continue;
    // In UTF-8 the later bytes of a character have the form 10xxxxxx, so only other bytes are
    // counted. The limit is tested at such a first byte, so a character is never cut in half: with
    // a limit of 3, "AéBC" gives "AéB", four bytes. Spaces at the ends count too, as they are
    // trimmed afterwards.
    const bool lead = (c & 0xC0) != 0x80;
    if (lead && chars == limit) break;
    chars += lead;
    out += static_cast<char>(c);
  }
  const auto first = out.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

}  // namespace

const PanelShop::MessageText* PanelShop::messageText(const std::string& name) {
  for (const auto& m : kMessages)
    if (name == m.name) return &m;
  return nullptr;
}

void PanelShop::Message(const std::string& name) {
  if (!message) return;
  const MessageText* m = messageText(name);
  if (!m) {
    menu::showEmptyPopup(*message);
    return;
  }
  const Store& s = store();
  const std::string text = s.hasKey(saved::textKey(0)) ? s.getString(saved::textKey(m->key)) : m->english;
  menu::showPopup(*message, text, m->error);
}

void PanelShop::onEnable() {
  // The set-up runs on the first opening; after that the buying methods keep the captions up to
  // date.
  if (setUp_) return;
  setUp_ = true;
  const Store& s = store();
  if (localized(s)) {
    if (text) text->text = s.getString(saved::textKey(2));
    if (select[0])
      if (auto* t = select[0]->getComponent<UiText>()) t->text = s.getString(saved::textKey(24));
    if (select[1])
      if (auto* t = select[1]->getComponent<UiText>()) t->text = s.getString(saved::textKey(25));
  }
  Select(s.getInt(saved::Sky) == 1 ? 1 : 0);
  refreshItems(karts());
  refreshItems(wheels());
  showStock();
  if (money) money->text = std::to_string(s.getInt(saved::Money));
  SetDiamondText();
  video_request::begin(world());
}

void PanelShop::onDisable() {
  // Closing the panel ends a wait for a video, and neither routine then gets to restore the button
  // and the spinner, so it is done here.
  stopAllRoutines();
  setActive(button3, true);
  setActive(load, false);
}

PanelShop::Goods PanelShop::karts() { return {&kart, saved::BuyKart, saved::Kart, &kartPrice}; }
PanelShop::Goods PanelShop::wheels() { return {&wheel, saved::BuyWheel, saved::Wheel, &wheelPrice}; }

void PanelShop::Kart(int n) { buyItem(karts(), n); }
void PanelShop::Wheel(int n) { buyItem(wheels(), n); }

void PanelShop::buyItem(const Goods& g, int n) {
  if (n < 0 || n > 2) return;
  Store& s = store();
  const std::int32_t owned = s.getInt(g.ownedKey);
  // Item 0 is free. The owned value is 0 for neither paid item, 1 or 2 for that one alone and 3
  // for both. Owning 1 and choosing 2 therefore buys and stores 3; choosing 1 again skips the
  // payment and just selects it.
  if (n != 0 && owned != n && owned != 3) {
    const int price = (*g.price)[static_cast<std::size_t>(n)];
    const std::int32_t diamonds = s.getInt(saved::Diamond);
    if (diamonds < price) {
      Message("purchase");
      return;
    }
    s.setInt(saved::Diamond, diamonds - price);
    SetDiamondText();
    s.setInt(g.ownedKey, owned == 0 ? n : 3);
    Message("buy");
  }
  // Must come before refreshItems(), which reads the choice back from the store to place the mark.
  s.setInt(g.choiceKey, n);
  refreshItems(g);
  if (StartCamera* menu = StartCamera::find(world())) {
    // Both rows share this method; the address of the button array tells which one was bought or
    // chosen.
    if (g.buttons == &kart) menu->KartSkin();
    else menu->WheelSkin();
  }
}

void PanelShop::refreshItems(const Goods& g) {
  const Store& s = store();
  const std::int32_t chosen = s.getInt(g.choiceKey);
  const std::int32_t owned = s.getInt(g.ownedKey);
  for (int i = 0; i < 3; ++i) {
    SceneObject* b = (*g.buttons)[static_cast<std::size_t>(i)].get();
    if (!b || b->childCount() < 4) continue;
    b->child(2).setActive(i == chosen);
    // Item 0 has nothing to unlock. For an owned item the parts that mark it as locked are
    // switched off; nothing here switches them on again, as ownership is not taken back.
    if (i == 0 || !(owned == i || owned == 3)) continue;
    b->child(3).setActive(false);
    SceneObject& picture = b->child(1);
    if (auto* img = picture.getComponent<UiImage>()) img->color = {1, 1, 1, 1};
    if (picture.childCount() > 0) picture.child(0).setActive(false);
  }
}

void PanelShop::Select(int n) {
  if (n < 0 || n > 1) return;
  Store& s = store();
  if (n == 1 && s.getInt(saved::BuySky) == 0) {
    const std::int32_t diamonds = s.getInt(saved::Diamond);
    if (diamonds < skyPrice) {
      Message("purchase");
      return;
    }
    s.setInt(saved::Diamond, diamonds - skyPrice);
    s.setInt(saved::BuySky, 1);
    SetDiamondText();
    Message("buy");
  }
  // Once sky 1 is owned its caption changes from text 25 to text 24, the one sky 0 carries.
  if (s.getInt(saved::BuySky) == 1) {
    setActive(Lock, false);
    if (select[1])
      if (auto* t = select[1]->getComponent<UiText>()) t->text = s.hasKey(saved::textKey(0)) ? s.getString(saved::textKey(24)) : "Select";
  }
  const auto me = static_cast<std::size_t>(n), other = 1 - me;
  // An active select object means that this sky is not the current one. Without this test a second
  // tap on the current sky would flip the marks below the wrong way.
  if (!select[me] || !select[me]->activeSelf()) return;
  // Both skies are flipped, not set, so the two must start in opposite states for the marks to
  // stay right.
  for (std::size_t k : {me, other}) {
    if (check[k]) check[k]->setActive(!check[k]->activeSelf());
    select[k]->setActive(!select[k]->activeSelf());
  }
  if (button[me]) button[me]->color = {1, 1, 1, 0.7f};
  if (button[other]) button[other]->color = {1, 1, 1, 0.9f};
  if (bg[me]) bg[me]->color = {1, 1, 1, 1};
  if (bg[other]) bg[other]->color = {1, 1, 1, 0.7f};
  s.setInt(saved::Sky, n);
  if (StartCamera* menu = StartCamera::find(world())) menu->Sky();
}

void PanelShop::Button(const std::string& key) {
  // The key is used directly as the store key to raise by one, so anything but the two stock items
  // is turned away before coins are taken.
  if (key != saved::Kit && key != saved::ForceField) return;
  Store& s = store();
  const std::int32_t coins = s.getInt(saved::Money);
  if (coins < stockPrice) {
    Message("purchase");
    return;
  }
  s.setInt(saved::Money, coins - stockPrice);
  if (money) money->text = std::to_string(coins - stockPrice);
  s.setInt(key, s.getInt(key) + 1);
  showStock();
  Message("buy");
}

void PanelShop::showStock() {
  if (kit) kit->text = std::to_string(store().getInt(saved::Kit));
  if (forceField) forceField->text = std::to_string(store().getInt(saved::ForceField));
}

void PanelShop::SetBackNumber() {
  const std::string t = plateText(inputField ? inputField->text : std::string(), plateLimit);
  Store& s = store();
  // The cheap refusals come first: empty text, then an unchanged plate, then too few coins.
  // Nothing is charged until all three have passed.
  if (t.empty()) {
    Message("null");
    return;
  }
  if (s.hasKey(saved::BackNumber) && t == s.getString(saved::BackNumber)) {
    Message("old");
    return;
  }
  const std::int32_t coins = s.getInt(saved::Money);
  if (coins < platePrice) {
    Message("purchase");
    return;
  }
  s.setInt(saved::Money, coins - platePrice);
  if (money) money->text = std::to_string(coins - platePrice);
  s.setString(saved::BackNumber, t);
  if (StartCamera* menu = StartCamera::find(world())) menu->BackNumber();
  Message("buy");
}

void PanelShop::SceneColor() {
  world().loadScene(kPlateScene);
}

void PanelShop::PlayVideo() {
  stopAllRoutines();
  // Started before Loading, so timeout_ already holds the new id when Loading comes to stop it.
  timeout_ = startRoutine(Timeout());
  loading_ = startRoutine(Loading());
}

Routine PanelShop::Loading() {
  setActive(button3, false);
  setActive(load, true);
  AdsService* ads = video_request::begin(world());
  // The result can arrive after the shop is gone, so the callback holds a Ref and checks it before
  // use.
  Ref<PanelShop> self(this);
  auto onResult = [self](AdResult r) {
    if (PanelShop* shop = self.get()) shop->HandleShowResult(r);
  };
  while (!video_request::showWhenReady(ads, load.get(), time().deltaTime, onResult)) co_await NextFrame{};
  stopRoutine(timeout_);
}

Routine PanelShop::Timeout() {
  co_await WaitSeconds{kVideoTimeout};
  setActive(button3, true);
  setActive(load, false);
  Message("error");
  // Ends the polling in Loading, so a video that becomes ready late is not shown after the error.
  stopRoutine(loading_);
}

void PanelShop::HandleShowResult(AdResult result) {
  switch (result) {
    case AdResult::Failed: Message("error"); break;
    case AdResult::Skipped: Message("skip"); break;
    case AdResult::Finished: {
      Store& s = store();
      // The reward goes to MoneyPlay, not to Money, and the menu's count-up is started for it. A
      // negative stored value counts as 0, so the full reward is added.
      s.setInt(saved::MoneyPlay, std::max(s.getInt(saved::MoneyPlay), 0) + videoCoins);
      if (StartCamera* menu = StartCamera::find(world())) menu->StartMoneyCountUp();
      break;
    }
  }
  setActive(button3, true);
  setActive(load, false);
}

void PanelShop::Reference() {
  if (panelReference) panelReference->setActive(!panelReference->activeSelf());
}

void PanelShop::SetColor(float value) {
  char line[48];
  std::snprintf(line, sizeof line, "colour %g", static_cast<double>(value));
  logLine("PanelShop", line);
}

void PanelShop::Energy() {
  if (store().getInt(saved::Energy) > saved::FullEnergy - 1) {
    Message("energy");
    return;
  }
  setActive(BG, true);
  setActive(panelEnergy, true);
}

void PanelShop::ClosePanelEnergy() {
  setActive(BG, false);
  setActive(panelEnergy, false);
}

void PanelShop::BuyEnergy() {
  Store& s = store();
  const std::int32_t diamonds = s.getInt(saved::Diamond);
  if (diamonds < energyPrice) {
    Message("purchase");
    return;
  }
  s.setInt(saved::Diamond, diamonds - energyPrice);
  SetDiamondText();
  // Written before StartWait(), whose routine reads the energy from the store: it then finds it
  // full, skips the countdown and drops the seconds earned so far.
  s.setInt(saved::Energy, saved::FullEnergy);
  if (SceneObject* charge = world().find(names::kCharge))
    if (auto* e = charge->getComponent<kart::Energy>()) e->StartWait();
  Message("buy");
  ClosePanelEnergy();
}

// The refill without a price, called by PanelEnergy when its video was watched to the end. The
// type is written kart::Energy because plain Energy names a method in this class.
void PanelShop::VideoEnergy() {
  store().setInt(saved::Energy, saved::FullEnergy);
  if (SceneObject* charge = world().find(names::kCharge))
    if (auto* e = charge->getComponent<kart::Energy>()) e->StartWait();
  ClosePanelEnergy();
}

void PanelShop::SetDiamondText() {
  if (diamond) diamond->text = std::to_string(store().getInt(saved::Diamond));
}

}  // namespace kart
