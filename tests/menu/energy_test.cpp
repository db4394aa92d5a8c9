// Energy: the booking of the service's time, the countdown, the display's states, Play and refills.
#include <climits>

#include "menu_fixture.h"
#include "platform/ui/ui_rect.h"

namespace kart::testing {
namespace {

using B = Energy::Booking;

// A Booking reads as units of energy, seconds carried over and the service time last booked. The
// time since then is added to the seconds, and a unit is taken out only while more than 600
// remain: 100 + 1150 = 1250 gives two units and leaves 50. At 5 units the carried seconds are
// dropped, so a full store does not save up time.
TEST(EnergyBooking, BooksEarnedTimeIntoUnits) {
  constexpr std::int32_t t = 1'000'000;
  struct Case {
    const char* what;
    B stored;
    std::int32_t answer;
    B booked;
  } cases[] = {
      {"first answer fills the energy", {0, 0, 0}, t, {5, 0, t}},
      {"1150 s more: two units and 50 s over", {3, 100, t}, t + 1150, {5, 0, t + 1150}},
      {"1150 s from 1: two units", {1, 100, t}, t + 1150, {3, 50, t + 1150}},
      {"exactly 600 s gives no unit yet", {2, 0, t}, t + 600, {2, 600, t + 600}},
      {"601 s gives one", {2, 0, t}, t + 601, {3, 1, t + 601}},
      {"clock went back: seconds go below 0, no unit taken", {2, 100, t}, t - 400, {2, -300, t - 400}},
      {"full energy drops what was earned", {5, 300, t}, t + 50, {5, 0, t + 50}},
      {"store below 0 counts from 0", {-3, 0, t}, t + 601, {1, 1, t + 601}},
      {"store above 5 counts as full", {7, 200, t}, t + 10, {5, 0, t + 10}},
      {"sums beyond 32 bits stop at the end", {0, INT_MAX, INT_MIN + 5}, INT_MAX, {5, 0, INT_MAX}},
  };
  // In the last row the time passed is INT_MAX - (INT_MIN + 5), nearly twice what 32 bits can
  // hold. Signed overflow is undefined in C++, so Book() has to do this sum in a wider type or
  // limit it first.
  for (const Case& c : cases) EXPECT_EQ(Energy::Book(c.stored, c.answer), c.booked) << c.what;
}

TEST(EnergyBooking, OnlyWholeNonNegativeNumbersAreServiceTimes) {
  EXPECT_EQ(Energy::parseServiceTime("1700000000"), 1700000000);
  EXPECT_EQ(Energy::parseServiceTime(" 42\r\n"), 42);
  EXPECT_EQ(Energy::parseServiceTime("2147483647"), INT_MAX);
  // White space around the number is accepted, but signs, fractions, hex and trailing letters are
  // not. 2147483648 is one above the largest 32-bit value and has to be refused, not wrapped to a
  // negative time.
  for (const char* bad : {"", "  ", "abc", "-5", "12a", "1.5", "2147483648", "99999999999999999999", "0x10", "+7"})
    EXPECT_EQ(Energy::parseServiceTime(bad), std::nullopt) << bad;
  // Minutes and seconds have two digits each: 599 = 9 * 60 + 59. A negative rest shows as zero.
  EXPECT_EQ(Energy::formatTimer(599), "09:59");
  EXPECT_EQ(Energy::formatTimer(900), "15:00");
  EXPECT_EQ(Energy::formatTimer(-4), "00:00");
}

class EnergyMenu : public MenuFixture {
 protected:
  // The width of the frame tells the display's state: 230 with full energy, 275 during the
  // countdown and 305 after an error.
  Vec2 frameSize() { return world.find("Energy")->getComponent<UiRect>()->sizeDelta; }
  std::string timerText() { return energy().timer->text; }
};

TEST_F(EnergyMenu, FirstAnswerFillsTheEnergyAndAllowsPlay) {
  answerTime(std::to_string(T));
  open();
  EXPECT_FALSE(menu().isCanPlay) << "no race before the answer";
  frames(3);
  EXPECT_TRUE(menu().isCanPlay);
  EXPECT_EQ(store.getInt(saved::Energy), 5);
  EXPECT_EQ(store.getInt(saved::Seconds), 0);
  EXPECT_EQ(store.getInt(saved::LastSession), T);
  EXPECT_EQ(frameSize(), Vec2(230, 30));
  EXPECT_EQ(timerText(), "");
  EXPECT_TRUE(world.find("Plus"));
  ASSERT_EQ(web.posts().size(), 1u);
  EXPECT_EQ(web.posts()[0].url, settings.serviceUrl);
  EXPECT_EQ(web.posts()[0].form, (FormFields{{"time", "true"}}));

  // Play 120 s later books the service time of now, to within a second.
  seconds(120);
  menu().Play();
  EXPECT_EQ(store.getInt(saved::Energy), 4);
  EXPECT_GE(store.getInt(saved::LastSession), T + 119);
  EXPECT_LE(store.getInt(saved::LastSession), T + 121);
  EXPECT_TRUE(menu().loadScene->activeSelf());
}

TEST_F(EnergyMenu, CountdownAddsTheUnitWhenTheTimeIsUp) {
  store.setInt(saved::Energy, 2);
  store.setInt(saved::Seconds, 0);
  store.setInt(saved::LastSession, T);
  // Exactly 600 s have passed, which Book() does not yet turn into a unit. The running countdown
  // crosses the limit within the first frames, so the energy goes from 2 to 3 and the next wait
  // already reads 09:59.
  answerTime(std::to_string(T + 600));
  open();
  frames(3);
  EXPECT_EQ(store.getInt(saved::Energy), 3);
  EXPECT_EQ(timerText(), "09:59");
  EXPECT_EQ(frameSize(), Vec2(275, 30));
  const auto& cells = energy().cells;
  // With 3 units the cells 0 to 2 are lit, so cell 2 has its own colour and cell 3 does not.
  EXPECT_EQ(cells[2]->color, energy().colors[2]);
  EXPECT_NE(cells[3]->color, energy().colors[3]);
  seconds(2);
  EXPECT_EQ(timerText(), "09:57");
}

TEST_F(EnergyMenu, NoTimeAnswerIsAnErrorThatRefusesPlayAndLeavesTheStore) {
  // A failed request and a reply that is no service time must end the same way. 99999999999
  // consists of digits only but does not fit 32 bits.
  for (auto [body, ok] : {std::pair{"", false}, {"garbage", true}, {"-5", true}, {"99999999999", true}, {"", true}}) {
    SCOPED_TRACE(std::string("body '") + body + "'");
    store.deleteAll();
    // None of these values is a default, so any write to the store, even a booking of nothing,
    // would show in the checks below.
    store.setInt(saved::Energy, 3);
    store.setInt(saved::Seconds, 77);
    store.setInt(saved::LastSession, T);
    answerTime(body, ok);
    open();
    frames(3);
    EXPECT_EQ(energy().error->text, "Internet connection error");
    EXPECT_EQ(popupText(), "Internet connection error");
    EXPECT_FALSE(world.find("Plus"));
    EXPECT_EQ(frameSize(), Vec2(305, 30));
    menu().Play();
    EXPECT_EQ(popupText(), "Internet connection error");
    EXPECT_FALSE(menu().loadScene->activeSelf());
    EXPECT_EQ(store.getInt(saved::Energy), 3);
    EXPECT_EQ(store.getInt(saved::Seconds), 77);
    EXPECT_EQ(store.getInt(saved::LastSession), T);
  }
}

TEST_F(EnergyMenu, AServiceThatNeverAnswersKeepsPlayRefused) {
  store.setInt(saved::Energy, 5);
  // The answer would come after a million polls, while seconds(5) runs only 300 frames.
  answerTime(std::to_string(T), true, 1'000'000);
  open();
  seconds(5);
  EXPECT_FALSE(menu().isCanPlay);
  menu().Play();
  EXPECT_EQ(store.getInt(saved::Energy), 5);
  EXPECT_EQ(popupText(), "Internet connection error");
}

TEST_F(EnergyMenu, PlayWithoutEnergyOpensTheRefill) {
  store.setInt(saved::Energy, 0);
  store.setInt(saved::LastSession, T);
  // 5 s are far from the 600 a unit takes, so the energy is still 0 when Play is pressed.
  answerTime(std::to_string(T + 5));
  open();
  frames(3);
  menu().Play();
  EXPECT_EQ(popupText(), "You don't have enough energy");
  EXPECT_TRUE(active("PanelEnergy"));
  EXPECT_TRUE(active("BG"));
  EXPECT_FALSE(menu().loadScene->activeSelf());
}

// The refill costs 2 diamonds. With 1 it is refused and nothing is taken; with 2 the diamonds go
// to 0 and the energy to 5.
TEST_F(EnergyMenu, RefillsForDiamondsAndForAVideo) {
  store.setInt(saved::Energy, 4);
  store.setInt(saved::LastSession, T);
  store.setInt(saved::Diamond, 1);
  answerTime(std::to_string(T + 5));
  open();
  frames(3);
  shop().Energy();
  EXPECT_TRUE(active("PanelEnergy"));
  shop().BuyEnergy();
  EXPECT_EQ(popupText(), "You do not have enough money for this purchase");
  EXPECT_EQ(store.getInt(saved::Diamond), 1);
  EXPECT_EQ(store.getInt(saved::Energy), 4);

  store.setInt(saved::Diamond, 2);
  shop().BuyEnergy();
  EXPECT_EQ(store.getInt(saved::Diamond), 0);
  EXPECT_EQ(store.getInt(saved::Energy), 5);
  EXPECT_FALSE(active("PanelEnergy"));
  EXPECT_EQ(web.posts().size(), 2u) << "a new time query";
  frames(3);
  shop().Energy();
  EXPECT_EQ(popupText(), "You have enough energy");

  // The video refill, skipped and then watched.
  store.setInt(saved::Energy, 1);
  shop().Energy();
  PanelEnergy& panel = on<PanelEnergy>("PanelEnergy");
  ads->result = AdResult::Skipped;
  panel.PlayVideo();
  // The advert reports its result some frames after PlayVideo(), so the outcome can be checked
  // only once they have run.
  frames(10);
  EXPECT_EQ(popupText(), "Watch the ad to the end to get your reward");
  EXPECT_EQ(store.getInt(saved::Energy), 1);
  ads->result = AdResult::Finished;
  panel.PlayVideo();
  frames(10);
  EXPECT_EQ(store.getInt(saved::Energy), 5);
  EXPECT_FALSE(active("PanelEnergy"));
  EXPECT_EQ(ads->lastPlacement, "video");
  EXPECT_TRUE(ads->testMode) << "the menu asks in the build's test mode, so its adverts carry the TEST label too";
}

TEST_F(EnergyMenu, AVideoThatIsNeverReadyTimesOutAfterTenSeconds) {
  store.setInt(saved::Energy, 2);
  store.setInt(saved::LastSession, T);
  answerTime(std::to_string(T + 5));
  open();
  frames(3);
  shop().Energy();
  ads->ready = false;
  PanelEnergy& panel = on<PanelEnergy>("PanelEnergy");
  panel.PlayVideo();
  // While the advert is awaited, the load sign takes the button's place, so a second request
  // cannot be started from it. The time-out has to swap them back, or the player could not try
  // again.
  EXPECT_FALSE(panel.button->activeSelf());
  EXPECT_TRUE(panel.load->activeSelf());
  // 9.9 s is just inside the limit and the further 0.2 s brings it to 10.1, which brackets the ten
  // seconds from both sides.
  seconds(9.9);
  EXPECT_EQ(popupText(), "(hidden)");
  seconds(0.2);
  EXPECT_EQ(popupText(), "Internet connection error");
  EXPECT_TRUE(panel.button->activeSelf());
  EXPECT_FALSE(panel.load->activeSelf());
}

}  // namespace
}  // namespace kart::testing
