// The race scene as the set-up, countdown, results and revive offer find it: every reference is
// set, every object they look up by name is there and active when they look.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "level/ads.h"
#include "level/countdown.h"
#include "level/first_race_tips.h"
#include "level/panel_results.h"
#include "level/panel_video.h"
#include "level/results_outcome.h"
#include "race/race_state.h"
#include "level/start_camera_level.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/store/memory_store.h"
#include "platform/ui/ui_router.h"
#include "race/checkpoints_controller.h"
#include "race/health_controller.h"
#include "race/kart_controller.h"
#include "race_scene_fixture.h"
#include "scenes/scene_catalog.h"

namespace kart {
namespace {

// Loads the race scene and checks it from the side of the code that runs the race: first that
// references are set and shared, then that buttons, taps, the back key and changed race state lead
// to the right panels and texts. The base fixture only loads the scene, so a test that depends on
// per-frame work runs frames of 0.02 s itself. Lookups by name pass over hidden objects, which the
// tests use to tell an open panel from a closed one, while the tree walk behind only() reaches
// hidden panels too. The kart pointer belongs to the scene loaded in SetUp, so a test that loads
// the race again must fetch the kart anew.
class RaceLevelLookups : public test::RaceSceneTest {
 protected:
  void SetUp() override {
    RaceSceneTest::SetUp();
    kart = world.find("Kart")->getComponent<KartController>();
  }
  // Walks every tree from its root, so it also reaches components on panels that are still hidden,
  // where a lookup by name finds nothing. The count makes a second copy fail the test instead of
  // letting the caller check an arbitrary one.
  template <class T>
  T& only() {
    T* found = nullptr;
    int n = 0;
    for (std::size_t i = 0; i < world.rootCount(); ++i)
      world.root(i).forEachInTree([&](SceneObject& o) {
        if (T* t = o.getComponent<T>()) {
          found = t;
          ++n;
        }
      });
    EXPECT_EQ(n, 1);
    return *found;
  }

  KartController* kart = nullptr;
};

TEST_F(RaceLevelLookups, TheSetUpHasEveryReferenceAndFindsWhatItLooksUp) {
  // No frame has run yet at this point, so these checks see the scene as loading left it.
  StartCameraLevel& l = only<StartCameraLevel>();
  EXPECT_TRUE(l.pause && l.kit && l.forceField && l.kitBut && l.forceFieldBut && l.checkpointBut);
  EXPECT_TRUE(l.flag && l.hoop && l.management && l.backNumber && l.kart && l.click && l.look);
  EXPECT_EQ(l.hoop->fillMethod, FillMethod::Radial360);
  EXPECT_EQ(l.pause.get(), kart->panelPause->findChild("Title")->getComponent<UiText>());
  EXPECT_EQ(l.management->sprite, l.sprites[0]) << "the race starts with arrow steering";
  // The two pictures must differ, or the check above would pass whichever steering mode was shown.
  EXPECT_NE(l.sprites[0], l.sprites[1]);
  EXPECT_FALSE(kart->isAcceleration);
  ASSERT_EQ(l.arrows.size(), 10u);
  for (std::size_t n = 0; n < 10; ++n) EXPECT_TRUE(l.arrows[n]) << n;
  for (const char* steer : {"arrow_bg1", "arrow_bg2", "arrow_bg3", "arrow_bg4"}) {
    bool swapped = false;
    // The four steering arrows may sit in any order, but only in slots 4 to 9 of the ten; the
    // first four slots do not count for them.
    for (std::size_t n = 4; n < 10; ++n) swapped |= l.arrows[n]->name() == steer;
    EXPECT_TRUE(swapped) << steer << " goes with the steering mode";
  }
  EXPECT_FALSE(l.light.empty());
  EXPECT_EQ(l.kartSkin.size(), 3u) << "every kart the shop sells";
  EXPECT_EQ(l.wheelSkin.size(), 3u);
  EXPECT_FALSE(l.sky.empty());
  EXPECT_NE(l.backNumber->getComponent<TextMesh>(), nullptr);
  EXPECT_NE(l.backNumber->getComponent<MeshRenderer>(), nullptr);
  EXPECT_EQ(l.kart.get(), kart->kart->getComponent<MeshRenderer>());
  for (const char* name : {"Terrain", "Camera", "Kart", "Health", "Checkpoints", "Confetti", "BG"}) EXPECT_NE(world.find(name), nullptr) << name;
  EXPECT_NE(world.find("Terrain")->getComponent<Terrain>(), nullptr);
  EXPECT_NE(world.find("Camera")->getComponent<Camera>(), nullptr);
  EXPECT_NE(world.find("Health")->getComponent<HealthController>(), nullptr);
  EXPECT_NE(world.find("Confetti")->getComponent<ParticleSystem>(), nullptr);
  int cameras = 0;
  for (std::size_t i = 0; i < world.rootCount(); ++i)
    world.root(i).forEachInTree([&](SceneObject& o) {
      // A camera is left out only when it is both switched off and directly under IntroShots. A
      // switched-off camera anywhere else still counts, so a spare one waiting for the camera
      // button is included.
      const Camera* c = o.getComponent<Camera>();
      // The loading screen's views only capture pictures and never draw the race.
      cameras += c && (c->enabled() || o.parent() != world.find("IntroShots"));
    });
  EXPECT_EQ(cameras, 2) << "a second camera for the camera button";
}

TEST_F(RaceLevelLookups, TheCountdownResultsOfferAndAdvertAreWired) {
  Countdown& c = only<Countdown>();
  EXPECT_TRUE(c.GO && c.GO_shadow);
  EXPECT_NE(c.object().getComponent<AudioSource>(), nullptr);
  EXPECT_TRUE(world.find("BG")->activeSelf()) << "active until GO!";

  PanelResults& r = only<PanelResults>();
  for (std::size_t n = 0; n < 9; ++n) EXPECT_TRUE(r.texts[n]) << n;
  EXPECT_TRUE(r.kart && r.bg && r.gas && r.diamond && r.pause && r.timer && r.money);
  EXPECT_FALSE(r.diamond->activeSelf());
  EXPECT_FALSE(r.object().activeSelf());
  // This and the next two checks compare identity, not content: the results must refer to the very
  // HUD objects the kart uses, and another text showing the same value would not pass.
  EXPECT_EQ(r.pause->object().name(), "pause");
  EXPECT_EQ(r.timer.get(), kart->timer.get());
  EXPECT_EQ(r.money.get(), kart->money.get());

  PanelVideo& v = only<PanelVideo>();
  EXPECT_TRUE(v.pause && v.panelResults && v.hoop);
  EXPECT_FALSE(v.object().activeSelf());
  EXPECT_EQ(v.panelResults.get(), &r.object());

  Ads& a = only<Ads>();
  EXPECT_TRUE(a.checkpoints && a.kart && a.panelError && a.panelVideo && a.panelResults && a.error && a.cancel);
  EXPECT_FALSE(a.panelError->activeSelf());
  // The advert, the kart, the checkpoints and the offer each hold their own reference to these
  // panels. All must lead to the same object, or one of them would open a panel the others know
  // nothing about.
  EXPECT_EQ(a.panelVideo.get(), &v.object());
  EXPECT_NE(world.find("Ads"), nullptr) << "the run summary reads the revive from it";
  EXPECT_EQ(kart->panelVideo.get(), &v.object());
  EXPECT_EQ(kart->panelResults.get(), &r.object());
  EXPECT_EQ(world.find("Checkpoints")->getComponent<CheckpointsController>()->panelResults.get(), &r.object());
  EXPECT_NE(v.object().findChild("Watch")->getComponent<UiButton>(), nullptr) << "the autopilot presses it";
}

TEST_F(RaceLevelLookups, TheButtonsDriveTheirComponents) {
  // The counts are stored before the first frame, so the frame below already sees one kit and no
  // force field and leaves the force field button disabled.
  store.setInt("Kit", 1);
  store.setInt("ForceField", 0);
  world.runFrame(0.02);
  StartCameraLevel& l = only<StartCameraLevel>();
  EXPECT_FALSE(l.forceFieldBut->interactable);
  // Using the kit lifts health from 0.5 to 0.9 and takes the stored count from 1 to 0.
  world.find("Health")->getComponent<HealthController>()->health = 0.5f;
  l.kitBut->click();
  EXPECT_EQ(store.getInt("Kit"), 0);
  EXPECT_FLOAT_EQ(world.find("Health")->getComponent<HealthController>()->health, 0.9f);
  l.checkpointBut->click();
  EXPECT_FALSE(l.checkpointBut->interactable);
  Camera* cam = world.find("Camera")->getComponent<Camera>();
  SceneObject* camButton = world.find("CameraButton");
  ASSERT_NE(camButton, nullptr);
  // Checked before the click as well, so that finding the cockpit afterwards proves the button
  // brought it.
  EXPECT_EQ(world.find("Cockpit"), nullptr) << "no cockpit floats at the driver's head behind the race camera";
  camButton->getComponent<UiButton>()->click();
  EXPECT_FALSE(cam->enabled());
  world.runFrame(0.02);
  EXPECT_NE(world.find("Cockpit"), nullptr) << "the driver's view shows the wheel, the hands and the nose";
  SceneObject* mode = world.find("SteeringButton");
  ASSERT_NE(mode, nullptr);
  // No frame runs between this click and the checks, so the click itself must switch the mode and
  // hide the arrows.
  mode->getComponent<UiButton>()->click();
  EXPECT_TRUE(kart->isAcceleration);
  EXPECT_EQ(world.find("arrow_bg3"), nullptr) << "the arrows go while steering by tilt";
}

// A finger tap at a screen point (pixels, origin bottom-left), down in one frame and up in the next.
void tap(World& world, UiRouter& router, Vec2 at) {
  // Press and release carry the same pointer number, which makes them one tap. The frame after the
  // release lets the scene react before the caller looks at it.
  router.pointerDown(7, at);
  world.runFrame(0.02);
  router.pointerUp(7, at);
  world.runFrame(0.02);
}

TEST_F(RaceLevelLookups, TheOfferIsTurnedDownByATapAnywhereButOnItsButton) {
  UiRouter router(world);
  router.setScreenSize({1280, 720});
  world.runFrame(0.02);
  struct Case {
    const char* where;
    Vec2 at;  // from the watch button's centre
    bool declined;
  };
  // Offsets are pixels on the 1280 by 720 screen set above. The last one stays on the screen only
  // if the button's centre is at least 600 from the left and at most 400 from the bottom.
  for (const Case& c : {Case{"on the ring, a finger that meant to watch", {0, 78}, false},
                        Case{"on the panel beside the button", {180, 0}, true},
                        Case{"beside the panel, over the HUD", {-600, 320}, true}}) {
    SCOPED_TRACE(c.where);
    // Each tap ends or changes the offer, so every case starts from a freshly loaded race; the
    // router is kept across the loads.
    world.loadScene("race");
    world.flushSceneLoad();
    world.runFrame(0.02);
    world.find("Kart")->getComponent<KartController>()->Win();
    // Ten frames of 0.02 s leave the offer up for 0.2 s before it is tapped.
    for (int n = 0; n < 10; ++n) world.runFrame(0.02);
    SceneObject* watch = world.find("Watch");
    ASSERT_NE(watch, nullptr);
    tap(world, router, router.centreOf(*watch) + c.at);
    // Comparing with the flag covers both outcomes in one line: a declined offer is gone and the
    // results are up, while a tap on the button keeps the offer and brings the error panel.
    EXPECT_EQ(world.find("PanelVideo") == nullptr, c.declined);
    EXPECT_EQ(world.find("PanelResults") != nullptr, c.declined);
    EXPECT_EQ(world.find("PanelError") != nullptr, !c.declined) << "the watch button asked for a video (none here)";
    EXPECT_EQ(world.find("OfferOutside") == nullptr, c.declined) << "the layer shows with the offer";
  }
}

TEST_F(RaceLevelLookups, AfterASkippedVideoTheResultsButtonsTakeThePressesOverTheFrozenOffer) {
  UiRouter router(world);
  router.setScreenSize({1280, 720});
  world.runFrame(0.02);
  kart->Win();
  world.runFrame(0.02);
  kart->panelResults->setActive(true);  // what a skipped video does; the offer stays
  world.runFrame(0.02);
  // The offer must still be showing, or the tap below would not prove that the results lie above
  // it.
  ASSERT_NE(world.find("PanelVideo"), nullptr);
  SceneObject* replay = world.find("Replay");
  ASSERT_NE(replay, nullptr);
  tap(world, router, router.centreOf(*replay));
  EXPECT_NE(world.find("ReplayScreen"), nullptr) << "Replay took the tap: the race is loaded again";
}

TEST_F(RaceLevelLookups, TheBackKeyPausesAndAgainResumesButLeavesTheOfferAlone) {
  world.runFrame(0.02);
  // The key is held for one frame and released for the next, so each call counts as one press.
  // Left set, it could toggle the pause again on a later frame.
  auto back = [this] {
    world.input().backPressed = true;
    world.runFrame(0.02);
    world.input().backPressed = false;
    world.runFrame(0.02);
  };
  back();
  EXPECT_TRUE(kart->panelPause->activeSelf());
  EXPECT_EQ(world.timeScale(), 0);
  ASSERT_NE(world.find("Resume"), nullptr) << "beside Home on the pause panel";
  // This press arrives while the time scale is 0, so the key has to be handled even when race time
  // stands still.
  back();
  EXPECT_FALSE(kart->panelPause->activeSelf());
  EXPECT_EQ(world.timeScale(), 1);
  world.find("pause")->getComponent<UiButton>()->click();
  // Found straight after the click on pause, without a frame, so the pause panel has to open
  // within that click.
  world.find("Resume")->getComponent<UiButton>()->click();
  EXPECT_FALSE(kart->panelPause->activeSelf()) << "Resume resumes";
  EXPECT_EQ(world.timeScale(), 1);

  kart->Win();
  world.runFrame(0.02);
  back();
  EXPECT_FALSE(kart->panelPause->activeSelf()) << "the back key turns the offer down instead";
  EXPECT_NE(world.find("PanelResults"), nullptr);
}

TEST_F(RaceLevelLookups, TheResultsSayHowTheRaceEndedInTheStoresLanguageWithTheBestTime) {
  struct Case {
    const char* name;
    int language;  // 0: English mode
    // Puts the race into its final state just before the results are shown; the panel has to work
    // out the ending from that state.
    std::function<void(RaceState&, HealthController&)> end;
    const char* said;
    bool won;
  };
  // The empty tank case changes nothing: a race with laps missing, health left and the clock under
  // its limit is reported as out of fuel. The other endings each change one value, 3 laps, health
  // 0 or the limit in steps.
  const std::vector<Case> cases = {
      {"finished", 0, [](RaceState& r, HealthController&) { r.circles = 3; }, "FINISHED!", true},
      {"empty tank", 0, [](RaceState&, HealthController&) {}, "Out of fuel", false},
      {"no health", 0, [](RaceState&, HealthController& h) { h.health = 0; }, "Destroyed", false},
      {"clock limit", 0, [](RaceState& r, HealthController&) { r.time = KartController::kTimeLimitSteps; }, "Time is up", false},
      {"German", 5, [](RaceState&, HealthController&) {}, "Kein Benzin mehr", false},
      {"Japanese", 3, [](RaceState& r, HealthController&) { r.circles = 3; }, "ゴール！", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the language and record of the case before, and must come before the load so that the
    // new scene starts from this case's store.
    store.deleteAll();
    // Language 0 leaves both keys missing, which is what selects English here.
    if (c.language) {
      store.setString("L_0", "x");
      store.setInt("Language", c.language);
    }
    // 171 seconds is 2 times 60 plus 51, shown as 02:51 below.
    store.setInt("MinTime", 171);
    world.loadScene("race");
    world.flushSceneLoad();
    kart = world.find("Kart")->getComponent<KartController>();
    world.runFrame(0.02);
    c.end(*world.service<RaceState>(), *world.find("Health")->getComponent<HealthController>());
    kart->panelResults->setActive(true);
    world.runFrame(0.02);
    ResultsOutcome& o = only<ResultsOutcome>();
    EXPECT_EQ(o.outcome->text, c.said);
    EXPECT_EQ(o.ribbon->color, c.won ? ResultsOutcome::kWonRibbon : ResultsOutcome::kLostRibbon);
    EXPECT_TRUE(o.bestTime->object().activeSelf());
    // Only the end is compared, because the label in front of the time depends on the language.
    EXPECT_TRUE(o.bestTime->text.ends_with(": 02:51")) << o.bestTime->text;
  }
  store.deleteAll();
  world.loadScene("race");
  world.flushSceneLoad();
  world.runFrame(0.02);
  world.find("Kart")->getComponent<KartController>()->panelResults->setActive(true);
  world.runFrame(0.02);
  EXPECT_FALSE(only<ResultsOutcome>().bestTime->object().activeSelf()) << "no record yet, no best time";
}

TEST_F(RaceLevelLookups, TheFirstRaceExplainsItselfOnceAndNeverHoldsTheRaceUp) {
  world.runFrame(0.02);
  SceneObject* tips = world.find("FirstRaceTips");
  ASSERT_NE(tips, nullptr) << "shown in the first race";
  EXPECT_EQ(store.getInt("FirstRaceTips"), 1) << "remembered from the moment it shows";
  EXPECT_EQ(world.timeScale(), 1);
  EXPECT_EQ(tips->getComponent<UiImage>()->raycastTarget, false) << "presses beside its button reach the race";
  // At 0.02 s a frame, 50 frames make a second. With a show time of 10 s, for example, the loop
  // would run 50 * 13 + 5 = 655 frames.
  for (int n = 0; n < 50 * (3 + FirstRaceTips::kShowSeconds) + 5; ++n) world.runFrame(0.02);
  EXPECT_EQ(world.find("FirstRaceTips"), nullptr) << "gone by itself once the race has run a while";

  // The order matters: the first pass relies on the key stored by the race above, and the second
  // deletes it and leaves the tips open for the button pressed after the loop.
  for (bool seen : {true, false}) {
    if (!seen) store.deleteKey("FirstRaceTips");
    world.loadScene("race");
    world.flushSceneLoad();
    world.runFrame(0.02);
    EXPECT_EQ(world.find("FirstRaceTips") != nullptr, !seen) << (seen ? "never again" : "a reset shows it again");
  }
  world.find("GotIt")->getComponent<UiButton>()->click();
  world.runFrame(0.02);
  EXPECT_EQ(world.find("FirstRaceTips"), nullptr) << "Got it";
}

}  // namespace
}  // namespace kart
