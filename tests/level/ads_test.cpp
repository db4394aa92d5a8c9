// The revive advert: a finished video revives the kart at its checkpoint once per race; any
// other outcome, or no advert, leads to the results.
#include "level/ads.h"
#include "platform/ads/scripted_ads.h"
#include "platform/core/build_settings.h"
#include "race_fixture.h"

namespace kart::test {
namespace {

// Puts an Ads component into a race with a kart and checkpoints. The ScriptedAds service delivers
// whichever result the test has chosen.
class AdsTest : public RaceTest {
 protected:
  void SetUp() override {
    settings.adsGameId = "1234567";
    settings.adsTestMode = false;
    // The services are registered before the first frame, in which the adverts are initialised.
    world.setService<BuildSettings>(&settings);
    world.setService<AdsService>(&service);
    buildKart();
    buildCheckpoints();
    errorPanel = &hud("PanelError", false);
    auto root = std::make_unique<SceneObject>("Ads");
    ads = &root->addComponent<Ads>();
    // The fields are filled in while the object is still outside the world, so its first frame
    // finds them all set.
    ads->checkpoints = cc;
    ads->kart = rig.kc;
    ads->panelError = errorPanel;
    ads->panelVideo = rig.panelVideo;
    ads->panelResults = rig.panelResults;
    ads->error = &hudWith<UiText>("ErrorText");
    ads->error->text = "No connection";
    ads->cancel = &hudWith<UiText>("CancelText");
    ads->cancel->text = "Cancel";
    world.add(std::move(root));
    // Runs the first frame, so every test begins with the component started.
    step();
  }
  // The race lost on checkpoint 3 with an empty tank: the offer shows.
  void lose() {
    race->nowCheckpoint = race->actingCheckpoint = 3;
    // Far away from the checkpoint, so that the later distance of less than 0.5 can only come from
    // being moved back.
    rig.body->transform().setPosition({500, 0.5f, 9});
    rig.kc->gasoline = -0.001f;
    rig.health->health = 0.3f;
    // With the tank just below zero this ends the race as a loss, although the method is called
    // Win.
    rig.kc->Win();
  }
  void watch(AdResult result) {
    // The result is set before the press. The ten steps then give the service time to deliver it.
    service.result = result;
    ads->PlayVideo();
    step(10);
  }

  BuildSettings settings;
  ScriptedAds service{world};
  SceneObject* errorPanel = nullptr;
  Ads* ads = nullptr;
};

TEST_F(AdsTest, AWatchedVideoRevivesAtTheCheckpointOnceAndASecondLossShowsTheResults) {
  EXPECT_TRUE(service.initialized) << "initialised on the first frame";
  store.setInt(saved::Views, 4);
  lose();
  // The reference tells whether the object still exists. The plain pointer in rig would say
  // nothing once the panel has been destroyed.
  const Ref<SceneObject> offer(rig.panelVideo);
  ASSERT_TRUE(rig.panelVideo->activeSelf());
  watch(AdResult::Finished);
  EXPECT_EQ(service.lastPlacement, "video");
  EXPECT_FALSE(race->isWin);
  EXPECT_TRUE(race->isCan);
  EXPECT_FLOAT_EQ(rig.health->health, 1);
  EXPECT_FLOAT_EQ(rig.kc->gasoline, 1);
  EXPECT_FLOAT_EQ(rig.gasBar->fillAmount, 1);
  EXPECT_NEAR(glm::length(rig.body->transform().position() - checkpointObject(3).transform().position()), 0, 0.5f);
  EXPECT_FALSE(race->isCanImpact) << "blinking and protected";
  EXPECT_EQ(store.getInt(saved::Views), 5);
  EXPECT_TRUE(ads->revived);
  EXPECT_FALSE(offer) << "the offer is gone for this race";
  EXPECT_FALSE(rig.panelResults->activeSelf());
  // The race is lost a second time, now with the revival used up, so the results open at once.
  rig.kc->Win();
  EXPECT_TRUE(rig.panelResults->activeSelf()) << "no second offer";
}

TEST_F(AdsTest, ASkippedOrFailedVideoShowsTheResultsAndCountsNothing) {
  for (AdResult r : {AdResult::Skipped, AdResult::Failed}) {
    // The second round uses the same scene, so the panel and the end of the race left by the first
    // are put back.
    rig.panelResults->setActive(false);
    race->isWin = false;
    lose();
    watch(r);
    EXPECT_TRUE(rig.panelResults->activeSelf());
    EXPECT_TRUE(race->isWin);
    EXPECT_EQ(store.getInt(saved::Views), 0);
    EXPECT_TRUE(rig.panelVideo->activeSelf()) << "the offer is left as it is";
    EXPECT_FALSE(ads->revived);
  }
}

TEST_F(AdsTest, NoAdvertOpensTheErrorPanelOnceAndInitialisesAgain) {
  struct Case {
    bool localized;
    const char* error;
    const char* cancel;
  } cases[] = {{false, "No connection", "Cancel"}, {true, "Keine Verbindung", "Abbrechen"}};
  // The first round runs with no stored texts and must keep the labels from SetUp. The second
  // stores translations, which have to replace them.
  for (const Case& c : cases) {
    if (c.localized) {
      store.setString(saved::textKey(0), "Spielen");
      store.setString(saved::textKey(8), "Keine Verbindung");
      store.setString(saved::textKey(10), "Abbrechen");
    }
    errorPanel->setActive(false);
    service.ready = false;
    // Cleared so that a true value after the press can only come from a new initialisation, not
    // from the one in the first frame.
    service.initialized = false;
    lose();
    ads->PlayVideo();
    EXPECT_TRUE(errorPanel->activeSelf());
    EXPECT_TRUE(service.initialized);
    EXPECT_EQ(ads->error->text, c.error);
    EXPECT_EQ(ads->cancel->text, c.cancel);
    // The error panel is still open here, so the second press must not start another
    // initialisation.
    service.initialized = false;
    ads->PlayVideo();
    EXPECT_FALSE(service.initialized) << "a press while the error shows changes nothing";
    EXPECT_EQ(service.shows, 0);
  }
}

TEST_F(AdsTest, AnOutcomeAfterTheRaceWasLeftOrASecondPressWhileShowingDoNothing) {
  lose();
  ads->PlayVideo();
  ads->PlayVideo();
  EXPECT_EQ(service.shows, 1);
  EXPECT_FALSE(errorPanel->activeSelf());
  // The component is destroyed while the video is still running. Its result comes during the next
  // steps and must neither count a view nor revive the kart.
  world.destroy(ads->object());
  step(10);
  EXPECT_EQ(store.getInt(saved::Views), 0);
  EXPECT_TRUE(race->isWin);
}

}  // namespace
}  // namespace kart::test
