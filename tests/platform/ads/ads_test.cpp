/*
 * Checks two advert backends against the same contract: show() suspends the world, and the
 * callback gets exactly one result once the advert is over. Time moves only through world frames,
 * so the tests step it by hand and use a witness component to see what the scene notices
 * meanwhile. The house adverts also need a valid game id and an answer from the web service,
 * delivered by a poller hooked into the world, before they are ready. The last test replaces the
 * scripted client with real requests to a service process on the local machine.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/ads/house_ads.h"
#include "platform/ads/scripted_ads.h"
#include "platform/store/memory_store.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_rect.h"
#include "platform/web/curl_web_client.h"
#include "platform/web/scripted_web_client.h"
#include "platform/web/web_poller.h"
#include "service_process.h"
#include "temp_dir.h"

namespace kart {
namespace {

// Counts what the scene experiences while an advert shows.
struct Counts {
  int updates = 0, steps = 0, blurs = 0, focuses = 0, ticks = 0;
};
// Deriving from Counts as well as Component lets a test copy just the numbers out of the live
// component and compare them later.
struct Witness : Component, Counts {
  void update() override { ++updates; }
  void fixedUpdate() override { ++steps; }
  void onApplicationFocus(bool f) override { ++(f ? focuses : blurs); }
  void start() override { startRoutine(Ticks()); }
  // Loops for as long as the routine is kept running, so a tick during an advert would show that
  // waiting routines were not held back with the updates.
  Routine Ticks() {
    for (;;) {
      co_await WaitSeconds{0.02};
      ++ticks;
    }
  }
};

// Counts the calls as well as keeping the result, because result starts as Failed and so proves
// nothing while calls is 0. The callback holds a pointer to this object, which must outlive the
// advert.
struct Outcome {
  int calls = 0;
  AdResult result = AdResult::Failed;
  AdsService::OnFinish callback() {
    return [this](AdResult r) {
      ++calls;
      result = r;
    };
  }
};

struct AdsFixture : ::testing::Test {
  MemoryStore store;
  World world;
  Witness* witness;
  AdsFixture() {
    world.setStore(&store);
    witness = &world.createObject("w").addComponent<Witness>();
    // One frame before each test lets the witness start its routine, so the counts taken later
    // come from a scene already running.
    world.runFrame(0.02);
  }
  // A step is a tenth of a second unless given, so frames(10) passes one second of advert time.
  void frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) world.runFrame(dt);
  }
};

using ScriptedAdsTest = AdsFixture;

// Suspension is expected as soon as show() returns, before any frame. Ten frames then have to be
// enough for the result to arrive once and the world to run again.
TEST_F(ScriptedAdsTest, EachResultReachesTheCallbackOnceAfterTheGameResumes) {
  for (AdResult expected : {AdResult::Finished, AdResult::Skipped, AdResult::Failed}) {
    ScriptedAds ads(world);
    ads.initialize("1234567", true);
    ads.result = expected;
    Outcome out;
    ads.show("rewardedVideo", out.callback());
    EXPECT_TRUE(world.suspended());
    frames(10);
    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(out.result, expected);
    EXPECT_FALSE(world.suspended());
  }
}

// A refusal is reported in the same way as a finished advert, through the callback, so callers
// need no second path. The count is what proves it arrived.
TEST_F(ScriptedAdsTest, NotReadyFailsOnTheNextFrameWithoutSuspending) {
  ScriptedAds ads(world);
  ads.initialize("1234567", false);
  ads.ready = false;
  Outcome out;
  ads.show("rewardedVideo", out.callback());
  EXPECT_EQ(out.calls, 0);  // never from inside show()
  EXPECT_FALSE(world.suspended());
  frames(1);
  EXPECT_EQ(out.calls, 1);
  EXPECT_EQ(out.result, AdResult::Failed);
}

// The web client and poller belong to this derived fixture and are destroyed before the world in
// the base, so the poller has to be unhooked in the destructor.
struct HouseAdsTest : AdsFixture {
  ScriptedWebClient web;
  WebPoller poller{web};
  HouseAdsTest() {
    world.addHooks(&poller);
    // The answer is form-encoded text. The 3 seconds set the countdown that the frame counts below
    // are worked out from.
    web.answer("advert", "title=Kart+Garage&seconds=3");
  }
  ~HouseAdsTest() override { world.removeHooks(&poller); }
  // Looks the button up by name each time, because the overlay creates and removes its buttons as
  // it runs; null means it is not there at that moment.
  SceneObject* button(const char* name) { return world.find(name); }
};

// Both conditions are needed: frames alone do nothing before initialize(), and initialize() alone
// is not enough until the poller has delivered the answer.
TEST_F(HouseAdsTest, ReadyOnlyAfterInitialiseAndTheServicesAnswer) {
  HouseAds ads(world, web, "http://127.0.0.1:9/");
  EXPECT_FALSE(ads.isReady("rewardedVideo"));
  frames(3);
  EXPECT_FALSE(ads.isReady("rewardedVideo")) << "not initialised";
  ads.initialize("1234567", false);
  EXPECT_FALSE(ads.isReady("rewardedVideo"));
  frames(2);
  EXPECT_TRUE(ads.isReady("rewardedVideo"));
}

// The ids are one digit short, one digit long and one with a letter in it, all against a working
// service. The last case has a well-formed id of seven digits, so only the failing client can keep
// it from getting ready.
TEST_F(HouseAdsTest, MalformedGameIdOrOfflineNeverGetsReady) {
  ScriptedWebClient offline;  // fails every request
  WebPoller offlinePoller(offline);
  world.addHooks(&offlinePoller);
  struct Case {
    const char* id;
    WebClient* client;
  };
  for (Case c : {Case{"123456", &web}, Case{"12345678", &web}, Case{"12a4567", &web}, Case{"1234567", &offline}}) {
    HouseAds ads(world, *c.client, "http://127.0.0.1:9/");
    ads.initialize(c.id, false);
    frames(5);
    EXPECT_FALSE(ads.isReady("rewardedVideo")) << c.id;
  }
  // This poller is local to the test and dies before the world, so it has to be unhooked here.
  world.removeHooks(&offlinePoller);
}

TEST_F(HouseAdsTest, WatchedToTheEndFinishesAndTheSceneWasSuspendedMeanwhile) {
  HouseAds ads(world, web, "http://127.0.0.1:9/");
  ads.initialize("1234567", true);
  frames(2);
  Outcome out;
  // Copies only the Counts part of the witness, which gives a snapshot that later frames cannot
  // change.
  Counts before = *witness;
  ads.show("rewardedVideo", out.callback());
  // The scene loses focus inside show(), before any frame has run.
  EXPECT_EQ(witness->blurs, 1);
  ASSERT_NE(world.find(HouseAds::kTestLabelName), nullptr);
  EXPECT_EQ(world.find(HouseAds::kTestLabelName)->getComponent<UiText>()->text, "TEST");
  // The poster moves while it shows: its glow sweeps across, its bar fills with the seconds.
  auto shine = [&] { return world.find(HouseAds::kShineName)->getComponent<UiRect>()->anchoredPosition.x; };
  auto filled = [&] { return world.find(HouseAds::kProgressName)->getComponent<UiImage>()->fillAmount; };
  // The glow round the card breathes; the card keeps still, so its edges stay sharp.
  auto glow = [&] { return world.find(HouseAds::kGlowName)->getComponent<UiRect>()->sizeDelta.x; };
  frames(1);
  // These readings are taken 0.1 seconds into a 3-second advert, when the bar is near 0.03. After
  // 19 more frames it is near 0.67, which clears the 0.5 margin and is still below full.
  const float shineAt = shine(), filledAt = filled(), glowAt = glow();
  frames(19);  // two seconds: still counting down
  EXPECT_NE(shine(), shineAt);
  EXPECT_GT(filled(), filledAt + 0.5f);
  EXPECT_LT(filled(), 1.0f);
  EXPECT_NE(glow(), glowAt);
  EXPECT_EQ(world.find(HouseAds::kPosterName)->transform().localScale(), Vec3(1.0f));
  // Twenty world frames have passed by now, yet updates, fixed steps and routine ticks must all
  // stand where they were before show().
  EXPECT_EQ(witness->updates, before.updates);
  EXPECT_EQ(witness->steps, before.steps);
  EXPECT_EQ(witness->ticks, before.ticks);
  EXPECT_EQ(button(HouseAds::kCloseName), nullptr);
  // This brings the total to 3.2 seconds, past the countdown, when the close button has taken the
  // place of the skip button.
  frames(12);
  ASSERT_NE(button(HouseAds::kCloseName), nullptr);
  EXPECT_EQ(button(HouseAds::kSkipName), nullptr);
  button(HouseAds::kCloseName)->getComponent<UiButton>()->click();
  // No frame runs between the two presses, so the button can still be found and pressed again.
  button(HouseAds::kCloseName)->getComponent<UiButton>()->click();  // a second press changes nothing
  frames(2);
  EXPECT_EQ(out.calls, 1);
  EXPECT_EQ(out.result, AdResult::Finished);
  EXPECT_EQ(witness->focuses, 1);
  EXPECT_GT(witness->updates, before.updates);
  EXPECT_EQ(world.find(HouseAds::kOverlayName), nullptr);
}

// Test mode is off here, so the "TEST" label must be missing. The skip button is already usable
// after the first frame.
TEST_F(HouseAdsTest, SkipReportsSkipped) {
  HouseAds ads(world, web, "http://127.0.0.1:9/");
  ads.initialize("1234567", false);
  frames(2);
  Outcome out;
  ads.show("rewardedVideo", out.callback());
  EXPECT_EQ(world.find(HouseAds::kTestLabelName), nullptr);
  frames(1);
  button(HouseAds::kSkipName)->getComponent<UiButton>()->click();
  frames(2);
  EXPECT_EQ(out.calls, 1);
  EXPECT_EQ(out.result, AdResult::Skipped);
}

// The same overlay is laid out again for wide, tall, very wide and 4:3 screens without another
// frame, so only the screen size differs between the passes.
TEST_F(HouseAdsTest, OnEveryWindowShapeThePosterTheButtonAndTheTestBadgeShowWholeApart) {
  HouseAds ads(world, web, "http://127.0.0.1:9/");
  ads.initialize("1234567", true);
  frames(2);
  Outcome out;
  ads.show("rewardedVideo", out.callback());
  frames(1);
  struct Box {
    Vec2 lo, hi;
    // Touching edges pass both checks: a box may lie flush with its container, and two boxes that
    // share a border still count as apart.
    bool inside(const Box& o) const { return lo.x >= o.lo.x && lo.y >= o.lo.y && hi.x <= o.hi.x && hi.y <= o.hi.y; }
    bool apart(const Box& o) const { return hi.x <= o.lo.x || o.hi.x <= lo.x || hi.y <= o.lo.y || o.hi.y <= lo.y; }
  };
  for (Vec2 screen : {Vec2(1280, 720), Vec2(720, 1280), Vec2(2520, 1080), Vec2(1024, 768)}) {
    UiLayout layout;
    layout.build(world, screen);
    auto box = [&](const char* name) {
      int i = layout.indexOf(world.find(name));
      EXPECT_GE(i, 0) << name;
      // Corners 0 and 2 lie opposite each other and serve as the low and high ends of the box.
      // Clamping the index to 0 keeps a missing name from becoming a huge unsigned index after the
      // check above has recorded it.
      auto c = UiLayout::corners(layout.nodes()[static_cast<std::size_t>(std::max(i, 0))]);
      return Box{c[0], c[2]};
    };
    const Box screenBox{Vec2(0.0f), screen}, poster = box(HouseAds::kPosterName), skip = box(HouseAds::kSkipName),
              badge = box("AdvertTestBadge");
    const std::string at = std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y));
    EXPECT_TRUE(poster.inside(screenBox)) << at;
    EXPECT_TRUE(skip.inside(screenBox)) << at;
    EXPECT_TRUE(badge.inside(screenBox)) << at;
    EXPECT_TRUE(skip.apart(poster) && badge.apart(poster) && skip.apart(badge)) << at;
    for (const char* part : {"AdvertTitle", HouseAds::kCountdownName, HouseAds::kProgressName})
      EXPECT_TRUE(box(part).inside(poster)) << part << " at " << at;
    EXPECT_TRUE(box("AdvertTitle").apart(box(HouseAds::kCountdownName)) && box(HouseAds::kCountdownName).apart(box("Track"))) << at;
    // A finger reaches the button: at least 44 pixels high on every shape.
    EXPECT_GE(skip.hi.y - skip.lo.y, 44) << at;
  }
}

// The advert is ready before the service goes away, so the failure has to come from the show
// itself. Thirty frames pass 3 seconds, after which the world must be running again and not stuck
// in suspension.
TEST_F(HouseAdsTest, LosingTheServiceWhileShowingReportsFailed) {
  HouseAds ads(world, web, "http://127.0.0.1:9/");
  ads.initialize("1234567", false);
  frames(2);
  web.answer("advert", "", false);  // the service goes away
  Outcome out;
  ads.show("rewardedVideo", out.callback());
  frames(30);
  EXPECT_EQ(out.calls, 1);
  EXPECT_EQ(out.result, AdResult::Failed);
  EXPECT_FALSE(world.suspended());
}

// The default backend against a real kart-service, over libcurl.

TEST_F(AdsFixture, HouseAdvertFromARealServiceIsShownAndSkipped) {
  kart::testing::TempDir dir;
  // The database and log go into a temporary directory, and the port is read from the started
  // process, so no fixed port is needed.
  auto service = kart::testing::ServiceProcess::start(dir.file("service.db"), dir.file("service.log"));
  ASSERT_TRUE(service);
  CurlWebClient web;
  WebPoller poller(web);
  world.addHooks(&poller);
  {
    // The inner scope destroys the advert backend before its poller is unhooked and its web client
    // goes away.
    HouseAds ads(world, web, "http://127.0.0.1:" + std::to_string(service->port()) + "/");
    ads.initialize("1234567", false);
    // The service answers in real time, not in frame time, so each round sleeps 2 milliseconds.
    // The 500 rounds wait at least a second before giving up.
    for (int i = 0; i < 500 && !ads.isReady("rewardedVideo"); ++i) {
      world.runFrame(0.01);
      usleep(2000);
    }
    ASSERT_TRUE(ads.isReady("rewardedVideo"));
    Outcome out;
    ads.show("rewardedVideo", out.callback());
    world.runFrame(0.01);
    world.find(HouseAds::kSkipName)->getComponent<UiButton>()->click();
    world.runFrame(0.01);
    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(out.result, AdResult::Skipped);
  }
  world.removeHooks(&poller);
}

}  // namespace
}  // namespace kart
