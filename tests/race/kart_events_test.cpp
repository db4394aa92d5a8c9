// What the kart does when it enters a volume, collides, falls, is revived, blinks, or is paused.
#include "race_fixture.h"

namespace kart::test {
namespace {

class RaceKartEvents : public RaceTest {
 protected:
  void SetUp() override {
    // The kart stands away from checkpoint "0" at the origin, so being moved there can be seen.
    // The checkpoints come second because they take references to the kart and its HUD from the
    // rig.
    buildKart({5, 0.5f, 3});
    buildCheckpoints();
  }
  KartController& kc() { return *rig.kc; }
  // Makes a trigger volume. The kart tells volumes apart by name and tag, so a test chooses both.
  // Nothing is delivered until enter is called.
  SceneObject& volume(const std::string& name, const std::string& tag = "Untagged") {
    SceneObject& o = world.createObject(name);
    o.setTag(tag);
    o.addComponent<BoxCollider>().isTrigger = true;
    return o;
  }
  // Hands the kart a collision directly, without a physics step. The impact speed is therefore
  // whatever the test wrote into kc().velocity, not the motion of the rigid body.
  void collide(const std::string& otherName) {
    SceneObject& other = world.createObject(otherName);
    Collider& c = other.addComponent<BoxCollider>();
    Collision hit;
    hit.collider = &c;
    hit.other = &other;
    world.deliverCollision(*rig.body, hit);
  }
  // Gathers the state of the body, rudder, number plate and four wheels twice, as "all shown" and
  // "at least one shown". The two differ only when the kart is partly hidden, which fails the
  // check.
  bool kartVisible() const {
    bool all = rig.mesh->getComponent<MeshRenderer>()->enabled() && rig.rudder->getComponent<MeshRenderer>()->enabled() &&
               rig.plate->activeSelf();
    bool any = rig.mesh->getComponent<MeshRenderer>()->enabled() || rig.rudder->getComponent<MeshRenderer>()->enabled() ||
               rig.plate->activeSelf();
    for (SceneObject* w : rig.visuals) {
      all = all && w->getComponent<MeshRenderer>()->enabled();
      any = any || w->getComponent<MeshRenderer>()->enabled();
    }
    EXPECT_EQ(all, any) << "the kart blinks as one";
    return all;
  }
};

TEST_F(RaceKartEvents, ACoinIsCountedOnceAndRemoved) {
  SceneObject& coin = volume("Coin", "Respawn");  // the name is tested before the tag
  // Becomes false once the object is gone, so the removal can be tested without touching a
  // destroyed coin.
  Ref<SceneObject> alive(&coin);
  enter(coin);
  // Removal waits for the next frame, so the coin can still be entered here. The controller has to
  // remember that it was already taken.
  enter(coin);  // a second contact before the removal takes effect
  EXPECT_EQ(store.getInt(saved::MoneyPlay), 1);
  EXPECT_EQ(race->nowCheckpoint, 0);
  step();
  EXPECT_FALSE(alive);
}

TEST_F(RaceKartEvents, ACheckpointVolumeReportsItsNumber) {
  // Goes through the checkpoint's own side of the contact, while the volumes below go through the
  // kart's side.
  enterCheckpoint(1);
  EXPECT_EQ(race->nowCheckpoint, 1);
  EXPECT_EQ(race->actingCheckpoint, 1) << "Checking ran";
  SceneObject& plain = volume("7");  // a "7" without the tag is not a checkpoint
  enter(plain);
  EXPECT_EQ(race->nowCheckpoint, 1);
  enter(volume("Bush"));
  EXPECT_EQ(store.getInt(saved::MoneyPlay), 1);
}

TEST_F(RaceKartEvents, ACanisterRefillsSwapsTheEntriesAndRevives) {
  kc().gasoline = 0.05f;
  rig.gas->setActive(true);
  // Ends the race and opens the offer, so that the canister has an ended race to resume.
  kc().Win();
  race->isCan = false;
  rig.pauseButton->interactable = false;
  // The rig starts with canister 0 shown and canister 1 hidden. Taking one hides it and shows the
  // other, so just one is on the track at a time.
  enter(*rig.canisters[0]);
  EXPECT_FLOAT_EQ(kc().gasoline, 1.0f);
  EXPECT_FLOAT_EQ(rig.gasBar->fillAmount, 1.0f);
  EXPECT_EQ(rig.gasolineAudio->plays(), 1);
  EXPECT_FALSE(rig.canisters[0]->activeSelf());
  EXPECT_TRUE(rig.canisters[1]->activeSelf());
  EXPECT_FALSE(rig.gas->activeSelf());
  EXPECT_FALSE(race->isWin) << "a canister resumes an ended race";
  EXPECT_TRUE(race->isCan);
  EXPECT_TRUE(rig.pauseButton->interactable);
  EXPECT_FALSE(rig.panelVideo->activeSelf());
  EXPECT_FALSE(rig.bg->activeSelf());
  enter(*rig.canisters[1]);
  EXPECT_TRUE(rig.canisters[0]->activeSelf());
  EXPECT_FALSE(rig.canisters[1]->activeSelf());
}

TEST_F(RaceKartEvents, InTheLastLapTheFirstCanisterRemovesTheSecondEntryForGood) {
  // The count starts at 0, so 2 means the third and last lap.
  race->circles = 2;
  enter(*rig.canisters[0]);
  // The second entry is destroyed, not hidden, and this step completes it. rig.canisters[1] is a
  // plain pointer and must not be used from here on; the controller's own reference turns empty
  // instead.
  step();
  EXPECT_FALSE(rig.canisters[0]->activeSelf());
  // Both canisters share this name. Entry 0 still exists but is inactive, so the search does not
  // return it.
  EXPECT_EQ(world.find("Gasoline"), nullptr);
  EXPECT_FALSE(kc().Gasoline[1]) << "entry 1 is gone";
  // Shown again by hand to prove that a canister still refills when the other entry is empty.
  rig.canisters[0]->setActive(true);
  enter(*rig.canisters[0]);
  step();
  EXPECT_FALSE(rig.canisters[0]->activeSelf());
  EXPECT_FLOAT_EQ(kc().gasoline, 1.0f);
}

// Above 35 km/h the damage is the speed divided by 1000, so 35.5 costs 0.0355 and 220 costs 0.22.
// Both limits are exclusive: 5.0 is silent and 35.0 does not hurt. The floor and the protected
// state cancel the damage but not the sound.
TEST_F(RaceKartEvents, CrashesAreHeardAbove5AndHurtAbove35UnlessFloorOrProtected) {
  struct Case {
    float kmh;
    const char* other;
    bool canImpact;
    bool heard;
    float damage;
  } cases[] = {
      {5.0f, "Wall", true, false, 0},      {5.1f, "Wall", true, true, 0},      {35.0f, "Wall", true, true, 0},
      {35.5f, "Wall", true, true, 0.0355f}, {50, "Wall", true, true, 0.05f},   {50, "Floor", true, true, 0},
      {50, "Wall", false, true, 0},        {220, "Barrier", true, true, 0.22f},
  };
  for (const Case& c : cases) {
    rig.health->health = 1;
    race->isCanImpact = c.canImpact;
    // No frame runs between this and the collision, because a physics step would replace the value
    // with the real speed.
    kc().velocity = c.kmh;
    const int plays = rig.impact->plays();
    collide(c.other);
    EXPECT_EQ(rig.impact->plays() - plays, c.heard ? 1 : 0) << c.kmh << " " << c.other;
    EXPECT_NEAR(rig.health->health, 1 - c.damage, 1e-6f) << c.kmh << " " << c.other << " " << c.canImpact;
  }
}

// The limit is exclusive: at -5.0 the kart stays and at -5.1 it is moved. With no checkpoint
// entered, nowCheckpoint is still 0, so the target is checkpoint 0. Those rows must come first,
// since the number carries over to later cases.
TEST_F(RaceKartEvents, AFallPutsTheKartOnTheCheckpointEnteredLast) {
  struct Case {
    int enteredLast;  // -1: none yet
    float y;
    bool moved;
  } cases[] = {{-1, -5.0f, false}, {-1, -5.1f, true}, {3, -40, true}};
  for (const Case& c : cases) {
    if (c.enteredLast >= 0) race->nowCheckpoint = static_cast<std::uint8_t>(c.enteredLast);
    const int target = c.enteredLast < 0 ? 0 : c.enteredLast;
    const Vec3 start{-30, c.y, 7};
    rig.body->transform().setPosition(start);
    rig.body->transform().setRotation(identityRotation());
    rig.rb->setVelocity({0, -9, 4});
    // With no time passing, gravity cannot move the kart, so its position can be compared exactly.
    world.runFrame(0.0);  // a frame without a physics step
    const Vec3 expected = c.moved ? checkpointObject(target).transform().position() : start;
    EXPECT_LT(glm::distance(rig.body->transform().position(), expected), 1e-4f) << c.y;
    if (c.moved) {
      // The fall speed has to be cleared too, or the kart would go on falling from the checkpoint.
      EXPECT_EQ(rig.rb->velocity(), Vec3(0.0f));
      EXPECT_LT(angleBetween(rig.body->transform().rotation(), checkpointObject(target).transform().rotation()), 0.01f);
    }
  }
}

TEST_F(RaceKartEvents, NewLiveHandsTheRaceBack) {
  kc().Win();
  rig.gas->setActive(true);
  race->isCan = false;
  rig.pauseButton->interactable = false;
  kc().NewLive();
  EXPECT_FALSE(race->isWin);
  EXPECT_TRUE(race->isCan);
  EXPECT_TRUE(rig.pauseButton->interactable);
  EXPECT_FALSE(rig.bg->activeSelf());
  EXPECT_FALSE(rig.panelVideo->activeSelf());
  EXPECT_FALSE(rig.gas->activeSelf());

  world.destroy(*rig.panelVideo);  // the offer is removed after a revive
  step();
  kc().Win();
  EXPECT_TRUE(rig.panelResults->activeSelf());
  // The revive must also work when the offer panel no longer exists.
  kc().NewLive();
  EXPECT_FALSE(race->isWin);
}

TEST_F(RaceKartEvents, FlickerBlinksForTwoAndAQuarterSecondsAndEndsVisibleAndVulnerable) {
  // One blink lasts 0.45 s and five make 2.25 s. The hidden phases begin at 0, 0.45, 0.9, 1.35 and
  // 1.8, and each sample lies inside a phase so that rounding at a boundary does not matter.
  step(3);
  kc().Flicker();
  EXPECT_FALSE(race->isCanImpact);
  // Hidden 0.15 s, shown 0.3 s, five times over: sampled inside each phase.
  struct Sample {
    double at;
    bool visible;
  } samples[] = {{0.1, false}, {0.2, true},  {0.4, true},  {0.5, false}, {0.7, true},  {0.85, true}, {0.95, false},
                 {1.2, true},  {1.4, false}, {1.6, true},  {1.9, false}, {2.0, true},  {2.2, true}};
  // Frames of 0.01 s land exactly on every phase boundary.
  auto run = [this](double seconds) {
    // Differences such as 0.95 - 0.85 are not exact in binary. Rounding keeps the frame count
    // right where cutting the fraction could lose a frame.
    for (long n = std::lround(seconds / 0.01); n > 0; --n) world.runFrame(0.01);
  };
  double now = 0;
  for (const Sample& s : samples) {
    run(s.at - now);
    now = s.at;
    EXPECT_EQ(kartVisible(), s.visible) << s.at;
    EXPECT_FALSE(race->isCanImpact) << s.at;
    if (s.at == 0.7) kc().SetCoin();  // a coin does not disturb the blinking
  }
  // From 2.2 this reaches 2.24 s, one frame before the end. Protection must hold until the last
  // shown phase is over.
  run(0.04);
  EXPECT_FALSE(race->isCanImpact);
  run(0.01);
  EXPECT_TRUE(race->isCanImpact);
  EXPECT_TRUE(kartVisible());
}

TEST_F(RaceKartEvents, PauseTogglesThePanelTimeScaleAndPictureAndBgOnlyAfter200Steps) {
  struct Case {
    std::int32_t clock;
    bool bgShownWhilePaused;
  } cases[] = {{0, false}, {200, false}, {201, true}};
  for (const Case& c : cases) {
    race->time = c.clock;
    rig.bg->setActive(false);
    kc().Pause();
    EXPECT_TRUE(rig.panelPause->activeSelf());
    EXPECT_EQ(rig.pauseImage->sprite.name, "pause1");
    EXPECT_EQ(world.timeScale(), 0.0);
    EXPECT_EQ(rig.bg->activeSelf(), c.bgShownWhilePaused) << c.clock;
    // Shown by hand before resuming: up to 200 steps Pause leaves it shown, and from 201 on it
    // hides it.
    rig.bg->setActive(true);
    kc().Pause();
    EXPECT_FALSE(rig.panelPause->activeSelf());
    EXPECT_EQ(rig.pauseImage->sprite.name, "pause0");
    EXPECT_EQ(world.timeScale(), 1.0);
    EXPECT_EQ(rig.bg->activeSelf(), c.clock <= 200) << "before 200 steps bg is left as it was";
  }
}

TEST_F(RaceKartEvents, PauseStopsTheClockAndTimedRoutines) {
  // The first 150 steps are the wait before the clock starts, so the clock now stands at 10.
  step(160);
  const std::int32_t clock = race->time;
  kc().SetCoin();
  kc().Pause();
  // These frames would be 2 s of game time, but with the time scale at 0 they add none.
  step(100);
  EXPECT_EQ(race->time, clock);
  EXPECT_GT(rig.coin->pitch, 1.0f) << "the coin pitch waits in game time";
  kc().Pause();
  // One step more than the second the coin pitch waits for.
  step(51);
  EXPECT_GT(race->time, clock);
  EXPECT_FLOAT_EQ(rig.coin->pitch, 1.0f);
}

TEST_F(RaceKartEvents, LosingFocusPausesOnlyARunningUnpausedRace) {
  world.setApplicationFocus(false);
  EXPECT_TRUE(rig.panelPause->activeSelf());
  world.setApplicationFocus(true);
  EXPECT_TRUE(rig.panelPause->activeSelf()) << "gaining focus does not resume";
  world.setApplicationFocus(false);
  EXPECT_TRUE(rig.panelPause->activeSelf()) << "already paused: not toggled back";
  // Resumes, so that the last part begins with an unpaused race.
  kc().Pause();
  world.setApplicationFocus(true);

  race->isWin = true;
  world.setApplicationFocus(false);
  EXPECT_FALSE(rig.panelPause->activeSelf());
  EXPECT_EQ(world.timeScale(), 1.0);
}

}  // namespace
}  // namespace kart::test
