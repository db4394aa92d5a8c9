// How the race feels in the built race scene: the engine's voice, the skid and its tyre marks,
// the camera's shake at a blow and the flash of the screen's edges at coins and checkpoints.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "level/pickup_flash.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera_math.h"
#include "platform/render/render_components.h"
#include "race/camera_shake.h"
#include "race/engine_sound.h"
#include "race/health_controller.h"
#include "race/kart_controller.h"
#include "race/race_state.h"
#include "race/skid_controller.h"
#include "race_scene_fixture.h"
#include "saved/saved_keys.h"

namespace kart {
namespace {

class RaceFeel : public test::RaceSceneTest {
 protected:
  void SetUp() override {
    store.setInt(saved::Sound, 40);
    RaceSceneTest::SetUp();
    kartObject = world.find("Kart");
    ASSERT_NE(kartObject, nullptr);
    kc = kartObject->getComponent<KartController>();
    body = kartObject->getComponent<RigidBody>();
    race = &RaceState::of(*kc);
    hull = kartObject->findChild("Kart")->getComponent<Collider>();
    step();
  }
  void step(int n = 1) {
    for (int k = 0; k < n; ++k) world.runFrame(0.02);
  }

  SceneObject* kartObject = nullptr;
  KartController* kc = nullptr;
  RigidBody* body = nullptr;
  RaceState* race = nullptr;
  Collider* hull = nullptr;
};

TEST_F(RaceFeel, TheEngineVoiceIdlesAtRestRisesWithSpeedAndFallsSilentWithTheEngines) {
  AudioSource& voice = *kartObject->findChild("MotorSound")->getComponent<AudioSource>();
  step(60);  // settled on its wheels at the start
  ASSERT_TRUE(voice.isPlaying());
  EXPECT_TRUE(voice.loop);
  EXPECT_NEAR(voice.pitch, EngineSound::kIdlePitch, 0.01f);
  EXPECT_NEAR(voice.volume, 0.4f * EngineSound::kIdleVolume, 0.01f) << "the saved sound volume scales it";

  race->Vertical = KartController::kPedalTorque;
  float lastSpeed = kc->velocity, lastPitch = voice.pitch, lastVolume = voice.volume;
  for (int sample = 0; sample < 6; ++sample) {
    step(25);
    EXPECT_GT(kc->velocity, lastSpeed + 2) << "the kart speeds up on the start straight";
    EXPECT_GT(voice.pitch, lastPitch) << sample;
    EXPECT_GT(voice.volume, lastVolume) << sample;
    EXPECT_NEAR(voice.pitch, EngineSound::pitchFor(kc->velocity), 0.05f) << sample;
    lastSpeed = kc->velocity;
    lastPitch = voice.pitch;
    lastVolume = voice.volume;
  }
  EXPECT_GT(voice.pitch, 1.2f * EngineSound::kIdlePitch);

  kc->Pause();
  step();
  EXPECT_FALSE(voice.isPlaying()) << "paused";
  kc->Pause();
  step();
  EXPECT_TRUE(voice.isPlaying()) << "resumed";

  // The finish shows the results, which stop the engine layers and freeze the race.
  ASSERT_NE(kc->panelResults.get(), nullptr);
  kc->panelResults->setActive(true);
  step();
  EXPECT_FALSE(kc->engine1->isPlaying());
  EXPECT_FALSE(voice.isPlaying()) << "behind the results";
  world.setTimeScale(1);
  step(5);
  EXPECT_FALSE(voice.isPlaying()) << "the results stopped the engine: it stays quiet";
}

TEST_F(RaceFeel, SlidingTyresSquealAndLayFadingMarksInABoundedRingWhileRollingOnesLeaveNone) {
  const SkidController& skid = *kartObject->getComponent<SkidController>();
  const GroundMarks& marks = *world.find("TyreMarks")->getComponent<GroundMarks>();
  const AudioSource& squeal = *kartObject->findChild("SkidSound")->getComponent<AudioSource>();
  step(60);
  race->Vertical = KartController::kPedalTorque;
  step(100);
  EXPECT_GT(kc->velocity, 40.0f);
  EXPECT_TRUE(marks.marks.empty()) << "straight ahead the tyres grip";
  EXPECT_FALSE(squeal.isPlaying());
  race->Vertical = 0;

  // Shoved across its wheels, again and again from the same place, for more road than the ring
  // holds marks for.
  const Vec3 at = kartObject->transform().position();
  const Quat heading = kartObject->transform().rotation();
  double firstLaid = -1;
  for (int n = 0; n < 500; ++n) {
    if (n % 40 == 0) {
      kartObject->transform().setPosition(at);
      kartObject->transform().setRotation(heading);
    }
    body->setVelocity(kartObject->transform().right() * 8.0f);
    body->setAngularVelocity(Vec3(0.0f));
    step();
    ASSERT_LE(marks.marks.size(), SkidController::kCapacity);
    if (firstLaid < 0 && !marks.marks.empty()) firstLaid = marks.marks.front().laidAt;
  }
  EXPECT_GT(skid.slide(), 0.5f);
  EXPECT_TRUE(squeal.isPlaying());
  ASSERT_EQ(marks.marks.size(), SkidController::kCapacity);
  double oldest = 1e9, newest = -1;
  for (const GroundMarks::Mark& m : marks.marks) {
    oldest = std::min(oldest, m.laidAt);
    newest = std::max(newest, m.laidAt);
    // A segment of road under one tyre, not a bridge across the course.
    EXPECT_LT(glm::distance(m.corners[0], m.corners[3]), 3 * SkidController::kSegment);
  }
  EXPECT_GT(oldest, firstLaid) << "the oldest marks were the ones reused";
  EXPECT_NEAR(newest, world.time().gameSeconds(), 0.1);  // a segment takes 0.06 s at 8 m/s
  EXPECT_GT(marks.alphaOf(*std::max_element(marks.marks.begin(), marks.marks.end(), [](auto& a, auto& b) { return a.laidAt < b.laidAt; })),
            marks.alphaOf(*std::min_element(marks.marks.begin(), marks.marks.end(), [](auto& a, auto& b) { return a.laidAt < b.laidAt; })));

  kc->Pause();
  step();
  EXPECT_FALSE(squeal.isPlaying()) << "paused";
  kc->Pause();

  // Left to roll to a stop: the squeal ends, nothing more is laid and the marks fade away.
  body->setVelocity(Vec3(0.0f));
  step(10);
  EXPECT_FALSE(squeal.isPlaying());
  const std::vector<GroundMarks::Mark> before = marks.marks;
  step(static_cast<int>(marks.fadeSeconds / 0.02f) + 1);
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(marks.marks[i].laidAt, before[i].laidAt);
  for (const GroundMarks::Mark& m : marks.marks) EXPECT_EQ(marks.alphaOf(m), 0.0f);
}

TEST_F(RaceFeel, TheViewShakesOnlyAtABlowAndSettlesToRestWithinAThirdOfASecond) {
  SceneObject& cameraObject = *world.find("Camera");
  const Camera& camera = *cameraObject.getComponent<Camera>();
  const SceneObject& point = *kartObject->findChild("CameraPoint");
  HealthController& health = *world.find("Health")->getComponent<HealthController>();
  SceneObject& wall = world.createObject("Wall");
  step(60);
  ASSERT_EQ(cameraObject.transform().position(), point.transform().position()) << "a clear view behind the kart";

  struct Case {
    const char* what;
    float kmh;    // the kart's speed at a collision with a wall; 0 for none
    float heal;   // health given back, for none
    bool shakes;
  } cases[] = {
      {"a bump below the speed that hurts", 30, 0, false},
      {"a first-aid kit", 0, 0.2f, false},
      {"a hard crash", 90, 0, true},
  };
  for (const Case& c : cases) {
      const float before = health.health;
    if (c.kmh > 0) {
      kc->velocity = c.kmh;
      world.deliverCollision(*kartObject, Collision{nullptr, &wall});
    }
    if (c.heal > 0) health._HealthController(-c.heal);
    float largest = 0, late = 0;
    for (int n = 0; n < 15; ++n) {
      world.runFrame(0.02);
      const float offset = glm::length(camera.drawOffset);
      largest = std::max(largest, offset);
      if (n >= 10) late = std::max(late, offset);
      // The follow camera's own place, which its line test and the race use, never moves.
      ASSERT_EQ(cameraObject.transform().position(), point.transform().position()) << c.what;
      // The shake moves only the drawn view; a kart on its wheels is drawn from about the
      // follow camera's place (the steady view leaves out only its slight roll and pitch).
      const CameraView drawn = cameraView(camera, 16.0f / 9);
      ASSERT_EQ(drawn.position, point.transform().position() + camera.steadyOffset + camera.drawOffset) << c.what;
      ASSERT_LT(glm::length(camera.steadyOffset), 0.1f) << c.what;
    }
    EXPECT_EQ(health.health < before, c.shakes) << c.what;
    if (c.shakes) {
      EXPECT_GT(largest, 0.3f * CameraShake::kAmplitude) << c.what;
      EXPECT_LE(largest, CameraShake::kAmplitude) << c.what;
      EXPECT_LT(late, 0.2f * largest) << c.what << ": settling";
    } else {
      EXPECT_EQ(largest, 0.0f) << c.what;
    }
    EXPECT_EQ(camera.drawOffset, Vec3(0.0f)) << c.what << ": at rest after 0.3 s";
  }
}

TEST_F(RaceFeel, TheCoinCounterFlashesForACoinAndTheScreenEdgesTooForACheckpointThenGoDark) {
  SceneObject& canvas = *world.find("FlashCanvas");
  const PickupFlash& flash = *canvas.getComponent<PickupFlash>();
  const SceneObject& counter = flash.counter->object();
  const SceneObject& edges = *flash.edges;
  ASSERT_EQ(flash.edgeImages.size(), 4u);
  SceneObject& coins = *world.find("Coins(Clone)");
  auto firstCoin = [&coins]() -> SceneObject* {
    SceneObject* coin = nullptr;
    coins.forEachInTree([&](SceneObject& o) {
      if (!coin && o.name() == "Coin" && !o.isRemoved()) coin = &o;
    });
    return coin;
  };
  step(5);
  EXPECT_FALSE(counter.activeSelf()) << "dark before anything is picked up";
  EXPECT_FALSE(edges.activeSelf());

  struct Case {
    const char* what;
    std::string checkpoint;  // the checkpoint entered, or "" for a coin
    bool counterLit, edgesLit;
  } cases[] = {
      {"a coin", "", true, false},
      {"the next checkpoint", "1", true, true},
      {"a checkpoint skipped to", "5", false, false},
  };
  for (const Case& c : cases) {
    const std::int32_t paid = race->coinsPaid;
    if (c.checkpoint.empty()) {
      SceneObject* coin = firstCoin();
      ASSERT_NE(coin, nullptr);
      world.deliverTriggerEnter(*kartObject, *coin->getComponent<Collider>());
    } else {
      world.deliverTriggerEnter(*world.find(c.checkpoint), *hull);
    }
    step();
    EXPECT_EQ(race->coinsPaid > paid, c.counterLit) << c.what;
    EXPECT_EQ(counter.activeSelf(), c.counterLit) << c.what;
    EXPECT_EQ(edges.activeSelf(), c.edgesLit) << c.what;
    if (!c.counterLit) continue;
    EXPECT_EQ(flash.counter->color, PickupFlash::kCoinColor) << c.what << ": full at first";
    if (c.edgesLit) {
      for (const auto& edge : flash.edgeImages) EXPECT_EQ(edge->color, PickupFlash::kCheckpointColor) << c.what;
    }
    step(3);
    EXPECT_GT(flash.counter->color.a, 0.0f) << c.what;
    EXPECT_LT(flash.counter->color.a, PickupFlash::kCoinColor.a) << c.what << ": fading";
    step(5);
    EXPECT_FALSE(counter.activeSelf()) << c.what << ": dark again after 0.15 s";
    EXPECT_FALSE(edges.activeSelf()) << c.what;
  }
}

}  // namespace
}  // namespace kart
