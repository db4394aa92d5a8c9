// The race scene as the set-up, countdown, results and revive offer find it: every reference is
// set, every object they look up by name is there and active when they look.
#include <gtest/gtest.h>

#include <memory>

#include "level/ads.h"
#include "level/countdown.h"
#include "level/panel_results.h"
#include "level/panel_video.h"
#include "level/start_camera_level.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/store/memory_store.h"
#include "race/checkpoints_controller.h"
#include "race/health_controller.h"
#include "race/kart_controller.h"
#include "race_scene_fixture.h"
#include "scenes/scene_catalog.h"

namespace kart {
namespace {

class RaceLevelLookups : public test::RaceSceneTest {
 protected:
  void SetUp() override {
    RaceSceneTest::SetUp();
    kart = world.find("Kart")->getComponent<KartController>();
  }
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
  StartCameraLevel& l = only<StartCameraLevel>();
  EXPECT_TRUE(l.pause && l.kit && l.forceField && l.kitBut && l.forceFieldBut && l.checkpointBut);
  EXPECT_TRUE(l.flag && l.hoop && l.management && l.backNumber && l.kart && l.click && l.look);
  EXPECT_EQ(l.hoop->fillMethod, FillMethod::Radial360);
  EXPECT_EQ(l.pause.get(), kart->panelPause->findChild("Title")->getComponent<UiText>());
  EXPECT_EQ(l.management->sprite, l.sprites[0]) << "the race starts with arrow steering";
  EXPECT_NE(l.sprites[0], l.sprites[1]);
  EXPECT_FALSE(kart->isAcceleration);
  ASSERT_EQ(l.arrows.size(), 10u);
  for (std::size_t n = 0; n < 10; ++n) EXPECT_TRUE(l.arrows[n]) << n;
  for (const char* steer : {"arrow_bg1", "arrow_bg2", "arrow_bg3", "arrow_bg4"}) {
    bool swapped = false;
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
    world.root(i).forEachInTree([&](SceneObject& o) { cameras += o.getComponent<Camera>() != nullptr; });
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
  EXPECT_EQ(a.panelVideo.get(), &v.object());
  EXPECT_NE(world.find("Ads"), nullptr) << "the run summary reads the revive from it";
  EXPECT_EQ(kart->panelVideo.get(), &v.object());
  EXPECT_EQ(kart->panelResults.get(), &r.object());
  EXPECT_EQ(world.find("Checkpoints")->getComponent<CheckpointsController>()->panelResults.get(), &r.object());
  EXPECT_NE(v.object().findChild("Watch")->getComponent<UiButton>(), nullptr) << "the autopilot presses it";
}

TEST_F(RaceLevelLookups, TheButtonsDriveTheirComponents) {
  store.setInt("Kit", 1);
  store.setInt("ForceField", 0);
  world.runFrame(0.02);
  StartCameraLevel& l = only<StartCameraLevel>();
  EXPECT_FALSE(l.forceFieldBut->interactable);
  world.find("Health")->getComponent<HealthController>()->health = 0.5f;
  l.kitBut->click();
  EXPECT_EQ(store.getInt("Kit"), 0);
  EXPECT_FLOAT_EQ(world.find("Health")->getComponent<HealthController>()->health, 0.9f);
  l.checkpointBut->click();
  EXPECT_FALSE(l.checkpointBut->interactable);
  Camera* cam = world.find("Camera")->getComponent<Camera>();
  SceneObject* camButton = world.find("CameraButton");
  ASSERT_NE(camButton, nullptr);
  EXPECT_EQ(world.find("Cockpit"), nullptr) << "no cockpit floats at the driver's head behind the race camera";
  camButton->getComponent<UiButton>()->click();
  EXPECT_FALSE(cam->enabled());
  world.runFrame(0.02);
  EXPECT_NE(world.find("Cockpit"), nullptr) << "the driver's view shows the wheel, the hands and the nose";
  SceneObject* mode = world.find("SteeringButton");
  ASSERT_NE(mode, nullptr);
  mode->getComponent<UiButton>()->click();
  EXPECT_TRUE(kart->isAcceleration);
  EXPECT_EQ(world.find("arrow_bg3"), nullptr) << "the arrows go while steering by tilt";
}

}  // namespace
}  // namespace kart
