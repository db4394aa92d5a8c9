// The shop: every purchase and refusal with what it does to the store, the sky tiles, the plate
// text, the coin video and the message table.
#include <functional>
#include <map>

#include "menu_fixture.h"

namespace kart::testing {
namespace {

using Values = std::map<std::string, std::int32_t>;

// Each test starts with the menu already open and settled. The shop panel itself is not opened
// here, since a test may first write the store and open the menu again to see how the shop is set
// up from it.
class Shop : public MenuFixture {
 protected:
  // The time answer is put in place before open(), so that it is there while the menu starts.
  // Letting the frames run keeps a count-up from altering Money in the middle of a purchase.
  void SetUp() override {
    MenuFixture::SetUp();
    answerTime(std::to_string(T));
    open();
    frames(30);  // start-up and count-up done
  }
  // The whole store as text, to compare before and after.
  std::string dump() {
    // Each entry adds its key, integer and text, so a key that appears, goes or changes either
    // value makes the two strings differ.
    std::string out;
    for (const auto& e : store.entries()) out += e.key + "=" + std::to_string(e.i) + "/" + e.s + ";";
    return out;
  }
  // Activates the panel directly instead of pressing the menu's button, so these tests do not
  // depend on that button.
  void openShop() { shop().object().setActive(true); }
};

TEST_F(Shop, PurchasesAndRefusals) {
  // BuyKart and BuyWheel hold one bit per item above 0: item n is bit n - 1. Kart 1 gives 1, and
  // kart 2 bought after it gives 1 + 2 = 3; wheel 1 after wheel 2 gives 2 + 1 = 3. A purchase also
  // selects the item, as the Kart, Wheel and Sky values show.
  struct Case {
    const char* what;
    // Written to an emptied store before the menu opens. Several refusals stand one below the
    // price: 4 diamonds where kart 1 costs 5, 9 where sky 1 costs 10, 19 coins where a force field
    // costs 20.
    Values before;
    std::function<void(PanelShop&)> act;
    Values after;  // keys that change; empty: a refusal that changes nothing
    // The exact text shown, or "(hidden)" where the act must bring up no message, as for an owned
    // item or an unknown key.
    const char* popup;
  } cases[] = {
      {"kart 1 for 5", {{"Diamond", 5}}, [](PanelShop& s) { s.Kart(1); }, {{"Diamond", 0}, {"BuyKart", 1}, {"Kart", 1}}, "You bought this purchase"},
      {"kart 1 short", {{"Diamond", 4}}, [](PanelShop& s) { s.Kart(1); }, {}, "You do not have enough money for this purchase"},
      {"kart 2 after kart 1", {{"Diamond", 10}, {"BuyKart", 1}}, [](PanelShop& s) { s.Kart(2); }, {{"Diamond", 0}, {"BuyKart", 3}, {"Kart", 2}}, "You bought this purchase"},
      {"owned kart is free", {{"Diamond", 0}, {"BuyKart", 3}}, [](PanelShop& s) { s.Kart(1); }, {{"Kart", 1}}, "(hidden)"},
      {"kart 0 is free", {{"Diamond", 0}, {"Kart", 2}}, [](PanelShop& s) { s.Kart(0); }, {{"Kart", 0}}, "(hidden)"},
      {"wheel 1 for 3", {{"Diamond", 3}}, [](PanelShop& s) { s.Wheel(1); }, {{"Diamond", 0}, {"BuyWheel", 1}, {"Wheel", 1}}, "You bought this purchase"},
      {"wheel 2 short", {{"Diamond", 4}}, [](PanelShop& s) { s.Wheel(2); }, {}, "You do not have enough money for this purchase"},
      {"wheel 1 after wheel 2", {{"Diamond", 3}, {"BuyWheel", 2}}, [](PanelShop& s) { s.Wheel(1); }, {{"Diamond", 0}, {"BuyWheel", 3}, {"Wheel", 1}}, "You bought this purchase"},
      {"sky 1 short", {{"Diamond", 9}}, [](PanelShop& s) { s.Select(1); }, {}, "You do not have enough money for this purchase"},
      {"sky 1 for 10", {{"Diamond", 10}}, [](PanelShop& s) { s.Select(1); }, {{"Diamond", 0}, {"BuySky", 1}, {"Sky", 1}}, "You bought this purchase"},
      {"kit for 20", {{"Money", 20}, {"Kit", 3}}, [](PanelShop& s) { s.Button("Kit"); }, {{"Money", 0}, {"Kit", 4}}, "You bought this purchase"},
      {"force field for 20", {{"Money", 25}, {"ForceField", 0}}, [](PanelShop& s) { s.Button("ForceField"); }, {{"Money", 5}, {"ForceField", 1}}, "You bought this purchase"},
      {"force field short", {{"Money", 19}}, [](PanelShop& s) { s.Button("ForceField"); }, {}, "You do not have enough money for this purchase"},
      {"an unknown stock key", {{"Money", 100}}, [](PanelShop& s) { s.Button("Money"); }, {}, "(hidden)"},
      {"energy refill short", {{"Diamond", 1}, {"Energy", 2}}, [](PanelShop& s) { s.BuyEnergy(); }, {}, "You do not have enough money for this purchase"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Keeps the rows independent: without the wipe, a kart bought in one row would already be
    // owned in the next.
    store.deleteAll();
    for (const auto& [k, v] : c.before) store.setInt(k, v);
    // Opening again lets the menu start from this row's values and fill in first-run values, such
    // as Kit 3, where the row gives none.
    open();
    // A message left by the row before must not pass for this row's, and "(hidden)" then proves
    // that the act showed none.
    menu().message->setActive(false);
    openShop();
    // Taken after opening, because the menu's own first-run writes would otherwise look like
    // changes made by the act.
    const std::string before = dump();
    c.act(shop());
    EXPECT_EQ(popupText(), c.popup);
    if (c.after.empty()) {
      EXPECT_EQ(dump(), before) << "a refusal changes nothing";
    }
    // Compares just the keys the row lists, so a new row has to name each value it wants checked.
    for (const auto& [k, v] : c.after) EXPECT_EQ(store.getInt(k), v) << k;
  }
}

TEST_F(Shop, OwnedItemsLoseLockAndPriceAndTheChoiceIsMarked) {
  // The value 2 has only kart 2's bit set, so kart 2 counts as owned while kart 1 is still for
  // sale.
  store.setInt(saved::BuyKart, 2);
  store.setInt(saved::Kart, 2);
  open();
  openShop();
  // Child 2 of a button is the choice mark, child 3 the price, and the first child of child 1 the
  // lock.
  for (int i = 0; i < 3; ++i) {
    SceneObject& b = *shop().kart[static_cast<std::size_t>(i)];
    EXPECT_EQ(b.child(2).activeSelf(), i == 2) << i;
    if (i == 1) {
      EXPECT_TRUE(b.child(3).activeSelf()) << "kart 1 still has its price";
      EXPECT_TRUE(b.child(1).child(0).activeSelf()) << "and its lock";
    }
  }
  EXPECT_FALSE(shop().kart[2]->child(3).activeSelf());
  EXPECT_EQ(shop().kart[2]->child(1).getComponent<UiImage>()->color, (Color{1, 1, 1, 1}));
  EXPECT_EQ(on<MeshRenderer>("KartSkin").material.mainTexture, "kart2");
  // No line of this test sets Kit: 3 is the stock written when the menu first opened.
  EXPECT_EQ(shop().kit->text, "3");
}

TEST_F(Shop, SkyTilesAlwaysShowOppositeLooks) {
  openShop();  // set-up with "Sky" 0 swaps the scene's look to sky 0
  auto shown = [&](std::size_t n) { return shop().check[n]->activeSelf(); };
  EXPECT_TRUE(shown(0));
  EXPECT_FALSE(shown(1));
  EXPECT_FALSE(shop().select[0]->activeSelf());
  // Exactly the price of sky 1, so no diamonds are left and the later return to sky 0 has to be
  // free.
  store.setInt(saved::Diamond, 10);
  shop().Select(1);
  EXPECT_TRUE(shown(1));
  EXPECT_FALSE(shown(0));
  EXPECT_FALSE(shop().Lock->activeSelf());
  EXPECT_EQ(shop().select[1]->getComponent<UiText>()->text, "Select");
  EXPECT_EQ(menu().look->environment.skybox, "sky1");
  // Selecting the shown sky again writes nothing.
  store.deleteKey(saved::Sky);
  // The key was removed just before, so a write of Sky, even with the same value, would bring it
  // back and be noticed.
  shop().Select(1);
  EXPECT_FALSE(store.hasKey(saved::Sky));
  shop().Select(0);
  EXPECT_TRUE(shown(0));
  EXPECT_EQ(store.getInt(saved::Sky), 0);
  EXPECT_EQ(menu().look->environment.skybox, "sky0");
}

TEST_F(Shop, PlateText) {
  // The shop stays open for the whole table and BackNumber carries over from row to row, so the
  // order counts: "the same again" needs the ABC bought by the row before it.
  openShop();
  struct Case {
    const char* what;
    std::string typed;
    std::int32_t money;
    const char* popup;
    // Kept apart from typed because the plate can get less: X, Y and Z lose the control characters
    // between them, and fifteen two-byte letters end as twelve with none split.
    std::string stored;  // empty: unchanged
  } cases[] = {
      {"empty", "", 100, "Text field can not be empty", ""},
      {"only control characters", "\x01\x02\n\t", 100, "Text field can not be empty", ""},
      {"short of coins", "ABC", 49, "You do not have enough money for this purchase", ""},
      {"bought", "ABC", 50, "You bought this purchase", "ABC"},
      {"the same again", "ABC", 100, "The new name must not match the old one", ""},
      {"control characters dropped", "X\x1bY\x7fZ", 50, "You bought this purchase", "XYZ"},
      {"very long, cut to the plate", std::string(10000, 'W'), 50, "You bought this purchase", std::string(PanelShop::plateLimit, 'W')},
      {"multi-byte characters cut whole", "ÄÖÜÄÖÜÄÖÜÄÖÜÄÖÜ", 50, "You bought this purchase", "ÄÖÜÄÖÜÄÖÜÄÖÜ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Coins are set afresh, so an earlier purchase cannot leave a later row short. The price is
    // 50: 49 is refused and 50 leaves 0.
    store.setInt(saved::Money, c.money);
    // Read before the act, since a refusal must keep whatever the earlier rows stored.
    const std::string old = store.getString(saved::BackNumber);
    shop().inputField->text = c.typed;
    shop().SetBackNumber();
    EXPECT_EQ(popupText(), c.popup);
    if (c.stored.empty()) {
      EXPECT_EQ(store.getString(saved::BackNumber), old);
      EXPECT_EQ(store.getInt(saved::Money), c.money);
    } else {
      EXPECT_EQ(store.getString(saved::BackNumber), c.stored);
      EXPECT_EQ(store.getInt(saved::Money), c.money - 50);
      EXPECT_EQ(on<TextMesh>("backNumber").text, c.stored) << "the garage plate shows it at once";
    }
  }
}

TEST_F(Shop, CoinVideoPaysAHundredThroughTheCountUp) {
  store.setInt(saved::Money, 40);
  openShop();
  // The button disappears as soon as the video is asked for, which leaves nothing to press a
  // second time, and is back within ten frames.
  shop().PlayVideo();
  EXPECT_FALSE(shop().button3->activeSelf());
  frames(10);
  EXPECT_TRUE(shop().button3->activeSelf());
  // Gives the count-up time to move the reward from MoneyPlay into Money: 40 + 100 = 140, with 0
  // left pending.
  seconds(3);
  EXPECT_EQ(store.getInt(saved::Money), 140);
  EXPECT_EQ(store.getInt(saved::MoneyPlay), 0);
  EXPECT_EQ(menu().moneyText->text, "140");
  EXPECT_EQ(shop().money->text, "140") << "the shop's own balance counts up with the menu's";

  // A skipped or failed video must leave nothing pending, so MoneyPlay is checked as well as the
  // message.
  for (auto [result, popup] : {std::pair{AdResult::Skipped, "Watch the ad to the end to get your reward"},
                               {AdResult::Failed, "Internet connection error"}}) {
    ads->result = result;
    shop().PlayVideo();
    frames(10);
    EXPECT_EQ(popupText(), popup);
    EXPECT_EQ(store.getInt(saved::MoneyPlay), 0);
  }
  // Closing the shop drops a video in preparation.
  ads->ready = false;
  // The failed video's message is still up and has to go first, or the last check could not tell
  // it from a new one.
  menu().message->setActive(false);
  shop().PlayVideo();
  shop().object().setActive(false);
  // The advert does not become ready in these eleven seconds. The button must be back and no
  // message may appear after the shop was closed.
  seconds(11);
  EXPECT_TRUE(shop().button3->activeSelf());
  EXPECT_FALSE(shop().load->activeSelf());
  EXPECT_EQ(popupText(), "(hidden)");
}

TEST_F(Shop, MessageTable) {
  struct Row {
    const char* name;
    const char* english;
    bool error;
  } rows[] = {
      {"buy", "You bought this purchase", false},
      {"purchase", "You do not have enough money for this purchase", true},
      {"energy", "You have enough energy", true},
      {"null", "Text field can not be empty", true},
      {"old", "The new name must not match the old one", true},
      {"error", "Internet connection error", true},
      {"skip", "Watch the ad to the end to get your reward", true},
      {"report", "Report sent. Thanks for the help", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The counts so far, so that the checks see only this message's own sound: one error sound or
    // one buy sound, not both.
    const int errors = sound("ErrorSound"), buys = sound("BuySound");
    shop().Message(r.name);
    EXPECT_EQ(popupText(), r.english);
    EXPECT_EQ(sound("ErrorSound") - errors, r.error ? 1 : 0);
    EXPECT_EQ(sound("BuySound") - buys, r.error ? 0 : 1);
    // In localized mode the text comes from the row's key.
    const PanelShop::MessageText* m = PanelShop::messageText(r.name);
    ASSERT_NE(m, nullptr);
    // A text under key 0 switches the localized mode on. Both keys are deleted at the end of the
    // row, so that the next row's first message is English again.
    store.setString(saved::textKey(0), "Spiel");
    store.setString(saved::textKey(m->key), std::string("de:") + r.name);
    shop().Message(r.name);
    EXPECT_EQ(popupText(), std::string("de:") + r.name);
    store.deleteKey(saved::textKey(0));
    store.deleteKey(saved::textKey(m->key));
  }
  // Names must match exactly: a capital letter or a trailing space already makes a name unknown.
  for (const char* unknown : {"", "Buy", "buy ", "bought"}) {
    const int errors = sound("ErrorSound"), buys = sound("BuySound");
    // A known message first puts text in the popup, so the empty text afterwards shows that the
    // unknown name cleared it. It also accounts for the one buy sound expected.
    shop().Message("buy");
    shop().Message(unknown);
    EXPECT_EQ(popupText(), "") << unknown;
    EXPECT_EQ(sound("ErrorSound"), errors) << unknown;
    EXPECT_EQ(sound("BuySound"), buys + 1) << unknown;
  }
}

}  // namespace
}  // namespace kart::testing
