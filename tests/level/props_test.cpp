// The small props and effects: the low-gasoline blink, the windmill, the coin popup and the
// volume that lets big wheels move only near the kart.
#include <gtest/gtest.h>

#include "hazard_fixture.h"
#include "level/coin_animation.h"
#include "level/gas.h"
#include "level/mill.h"
#include "level/wheel_col.h"
#include "platform/physics/sphere_collider.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_rect.h"

namespace kart::test {
namespace {

// Builds the low-gasoline warning for the tests below. The text and the active state are set
// before the object joins the world, so a test can have a warning that was never shown.
class PropsTest : public HazardTest {
 protected:
  Gas& warning(bool active = true) {
    auto o = std::make_unique<SceneObject>("LowGasoline");
    image = &o->addComponent<UiImage>();
    text = &o->addComponent<UiText>();
    text->text = "LOW FUEL";
    Gas& g = o->addComponent<Gas>();
    g.gas = text;
    o->setActive(active);
    gasObject = &world.add(std::move(o));
    return g;
  }
  UiImage* image = nullptr;
  UiText* text = nullptr;
  SceneObject* gasObject = nullptr;
};

TEST_F(PropsTest, TheWarningBlinksRedInAbout1SecondAndKeepsItsPhaseWhileHidden) {
  Gas& g = warning();
  float lo = 1, hi = 0;
  int rises = 0;
  float last = 0;
  for (int n = 0; n < 210; ++n) {  // 4.2 s
    step();
    const Color c = text->color;
    EXPECT_EQ(c, image->color);
    // Alpha is replaced by 1 on both sides, so this compares the red tint alone while the blink
    // changes the alpha.
    EXPECT_EQ(Color(c.r, c.g, c.b, 1), Color(1, 0.2f, 0.2f, 1));
    lo = std::min(lo, c.a);
    hi = std::max(hi, c.a);
    // Counts upward crossings of one half, one for each blink: 4.2 s at about 1.05 s each gives 4.
    if (last < 0.5f && c.a >= 0.5f) ++rises;
    last = c.a;
  }
  // The alpha runs between about 0 and 0.9. Up and down in 1.05 s is about 0.034 a step on
  // average, so the margins of 0.05 leave room for one step of overshoot.
  EXPECT_GT(lo, -0.05f);
  EXPECT_LT(hi, 0.95f);
  EXPECT_GT(hi, 0.88f);
  EXPECT_EQ(rises, 4) << "one blink in about 1.05 s";

  const float phase = g.opacity();
  gasObject->setActive(false);
  // Hiding sets the visible alpha to 0.9 but leaves the blink's own value alone. The next showing
  // continues from that value, not from 0.9.
  EXPECT_FLOAT_EQ(text->color.a, 0.9f);
  EXPECT_FLOAT_EQ(image->color.a, 0.9f);
  // Close to two blinks, but not a whole number of them, so a phase that ran on while hidden would
  // be noticed.
  runSeconds(2);
  EXPECT_FLOAT_EQ(g.opacity(), phase);
  gasObject->setActive(true);
  step();
  EXPECT_NEAR(text->color.a, phase, 0.05f);
}

struct LanguageCase {
  const char* l0;
  const char* l9;
  const char* shown;
};

class GasLanguage : public PropsTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(GasLanguage, EnglishKeepsTheSceneTextLocalizedShowsL9) {
  store.setString(saved::textKey(0), GetParam().l0);
  store.setString(saved::textKey(9), GetParam().l9);
  // Neither shown nor stepped: the text must already be right when the object has been added.
  warning(false);
  EXPECT_EQ(text->text, GetParam().shown);
}

// The middle case has a stored text 9 but an empty text 0, and still keeps the English text: text
// 0 decides whether the stored language is used.
INSTANTIATE_TEST_SUITE_P(Cases, GasLanguage,
                         ::testing::Values(LanguageCase{"", "", "LOW FUEL"}, LanguageCase{"", "Kein Benzin", "LOW FUEL"},
                                           LanguageCase{"Deutsch", "Kein Benzin", "Kein Benzin"}));

TEST_F(PropsTest, AWindmillTurnsOnceIn18SecondsOfGameTimeAndStandsStillWhilePaused) {
  SceneObject& mill = world.createObject("Windmill");
  SceneObject& sails = mill.createChild("Sails");
  mill.addComponent<Mill>().mill = &sails;
  runSeconds(4.5);
  // 4.5 s of 18 s is a quarter turn, 90 degrees.
  EXPECT_NEAR(sails.transform().localEulerAngles().z, 90, 0.5f);
  EXPECT_NEAR(sails.transform().localEulerAngles().x, 0, 0.01f);
  world.setTimeScale(0);
  // 2 s of real time, which would add 40 degrees if the sails ignored the time scale.
  for (int n = 0; n < 100; ++n) world.runFrame(0.02);
  EXPECT_NEAR(sails.transform().localEulerAngles().z, 90, 0.5f);
  world.setTimeScale(1);
  runSeconds(13.5);
  const float z = sails.transform().localEulerAngles().z;
  // A full turn may read as just above 0 or just below 360, so the shorter way to 0 is measured.
  EXPECT_NEAR(std::min(z, 360 - z), 0, 0.5f) << "a full turn after 18 s";
}

// The popup waits hidden, transparent and at its start position; activating it plays the
// animation.
class CoinPopup : public PropsTest {
 protected:
  void SetUp() override {
    auto o = std::make_unique<SceneObject>("CoinAnim");
    rect = &o->addComponent<UiRect>();
    rect->anchoredPosition = CoinAnimation::kStart;
    label = &o->addComponent<UiText>();
    label->color = {1, 1, 1, 0};
    o->addComponent<CoinAnimation>();
    o->setActive(false);
    popup = &world.add(std::move(o));
  }
  UiRect* rect = nullptr;
  UiText* label = nullptr;
  SceneObject* popup = nullptr;
};

TEST_F(CoinPopup, RisesFadesInBelowItsAnchorOutAboveItAndHidesAfter1Second) {
  popup->setActive(true);
  float lastY = -100, peak = 0;
  bool fadedOutAbove = false;
  while (popup->activeSelf()) {
    step();
    // The step that hides the popup also puts it back at its start, so the check that it keeps
    // rising must not see that step.
    if (!popup->activeSelf()) break;
    EXPECT_GT(rect->anchoredPosition.y, lastY);
    lastY = rect->anchoredPosition.y;
    peak = std::max(peak, label->color.a);
    if (lastY > 50 && label->color.a < 0.05f) fadedOutAbove = true;
  }
  // No frame ran before the popup was shown, so the world's clock is the length of the showing.
  EXPECT_NEAR(now(), 1.02, 0.03);
  EXPECT_GT(peak, 0.5f);
  EXPECT_LE(peak, 0.7f);
  EXPECT_TRUE(fadedOutAbove);
  // Position and colour are restored on hiding, ready for the next coin.
  EXPECT_EQ(rect->anchoredPosition, CoinAnimation::kStart);
  EXPECT_EQ(label->color, Color(1, 1, 1, 0));
}

TEST_F(CoinPopup, ASecondCoinWithinTheSecondDoesNotRestartIt) {
  popup->setActive(true);
  runSeconds(0.6);
  popup->setActive(true);
  // 1.04 s after the first showing. Had the second call restarted the animation, the popup would
  // stay up until about 1.6 s.
  runSeconds(0.44);
  EXPECT_FALSE(popup->activeSelf());
  popup->setActive(true);
  step();
  EXPECT_LT(rect->anchoredPosition.y, -50) << "the next showing starts below again";
}

TEST_F(PropsTest, TheWheelVolumeFollowsTheKartAndWakesOnlyBigWheels) {
  addKart({5, 0.5f, 5});
  kart->transform().setRotation(eulerDegrees(0, 30, 0));
  SceneObject& volume = world.createObject("WheelCol");
  auto& trigger = volume.addComponent<SphereCollider>();
  trigger.isTrigger = true;
  trigger.radius = 6;
  volume.addComponent<WheelCol>().kart = kart;
  auto prop = [&](const char* name, Vec3 at) -> RigidBody& {
    SceneObject& o = world.createObject(name);
    o.transform().setPosition(at);
    auto& rb = o.addComponent<RigidBody>();
    rb.mass = 60;
    // Props start kinematic, so a wheel that is simulated later was woken by the volume.
    rb.setKinematic(true);
    o.addComponent<BoxCollider>().size = {0.7f, 2.4f, 2.4f};
    return rb;
  };
  RigidBody& wheel = prop("BigWheel", {30, 1.2f, 0});
  // Differs from the wheel only in name and place. Once the kart is at x = 28 the crate is about 5
  // from it, inside the radius of 6, so distance is not what keeps it still.
  RigidBody& crate = prop("Crate", {31, 1.2f, 4});
  step();
  EXPECT_EQ(volume.transform().position(), kart->transform().position());
  EXPECT_LT(angleOf(volume.transform().rotation(), kart->transform().rotation()), 0.01f);
  EXPECT_TRUE(wheel.isKinematic());

  kart->transform().setPosition({28, 0.5f, 0});
  step(2);
  EXPECT_FALSE(wheel.isKinematic()) << "near the kart it is simulated";
  EXPECT_TRUE(crate.isKinematic()) << "only big wheels";

  // Knocked over while awake, then frozen where it lies once the kart has gone.
  wheel.addTorque(Vec3(0, 0, 1) * 100.0f, ForceMode::Impulse);
  runSeconds(2);
  // An up axis below 0.5 means a tilt of more than 60 degrees. The torque about z tips the wheel
  // over its narrow side, 0.7 wide against 2.4 high.
  EXPECT_LT(wheel.transform().up().y, 0.5f) << "it fell";
  kart->transform().setPosition({-40, 0.5f, 0});
  step(2);
  EXPECT_TRUE(wheel.isKinematic());
  const Vec3 p = wheel.transform().position();
  const Quat q = wheel.transform().rotation();
  runSeconds(2);
  // Compared exactly, not within a tolerance: a kinematic body is not moved by gravity or
  // contacts, so even a small drift would mean it is still simulated.
  EXPECT_EQ(wheel.transform().position(), p);
  EXPECT_EQ(wheel.transform().rotation(), q);
}

}  // namespace
}  // namespace kart::test
