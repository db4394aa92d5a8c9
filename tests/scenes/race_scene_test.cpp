// The race scene as the race components find it: every object they look up by name, tag or
// reference is there, active where it is searched for, and carries what they expect.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/render_components.h"
#include "platform/store/memory_store.h"
#include "race/buttons_controller.h"
#include "race/camera_follow_controller.h"
#include "race/checkpoint_hint.h"
#include "race/checkpoints_controller.h"
#include "race/health_controller.h"
#include "race/health_field.h"
#include "race/kart_controller.h"
#include "race/race_state.h"
#include "race_scene_fixture.h"
#include "scenes/scene_catalog.h"

namespace kart {
namespace {

// Checks the loaded race scene from the side of the components that search it: names, tags,
// colliders and references first, then the kart at rest and the low-fuel arrow in motion. SetUp
// runs one frame after loading, so the tests see the scene after its components have started
// working. Two kinds of search are combined: a lookup by name shows that an object is active and
// can be found, and a walk over all objects, hidden ones included, shows that a name is not used
// twice.
class RaceSceneLookups : public test::RaceSceneTest {
 protected:
  void SetUp() override {
    RaceSceneTest::SetUp();
    world.runFrame(0.02);
  }
  // Every object of the scene, active or not.
  std::vector<SceneObject*> all() {
    // The pointers belong to the loaded scene and are good only as long as it stays loaded.
    std::vector<SceneObject*> out;
    for (std::size_t i = 0; i < world.rootCount(); ++i) world.root(i).forEachInTree([&](SceneObject& o) { out.push_back(&o); });
    return out;
  }
  // Counts hidden objects too, so it catches a namesake that a lookup by name would meet only once
  // it was switched on.
  int countNamed(const std::string& name) {
    int n = 0;
    for (SceneObject* o : all()) n += o->name() == name;
    return n;
  }
  // Gives null both when the object is missing and when it lacks the component, so a caller's
  // single check covers both; a missing object is also reported by name.
  template <class T>
  T* found(const std::string& name) {
    SceneObject* o = world.find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? o->getComponent<T>() : nullptr;
  }

};

TEST_F(RaceSceneLookups, IsBuildIndexOneNamedRace) {
  EXPECT_EQ(world.activeSceneIndex(), kRaceScene);
  EXPECT_EQ(world.activeSceneName(), "race");
}

TEST_F(RaceSceneLookups, TheObjectsFoundByNameCarryWhatTheirFindersUse) {
  // The hull collider under the body is named Kart as well, so this also proves that the search
  // meets the body and not its child.
  KartController* kc = found<KartController>("Kart");
  ASSERT_NE(kc, nullptr);
  EXPECT_NE(world.find("Kart")->getComponent<RigidBody>(), nullptr);
  EXPECT_NE(found<HealthController>("Health"), nullptr);
  EXPECT_NE(found<CheckpointsController>("Checkpoints"), nullptr);
  EXPECT_NE(found<UiButton>("pause"), nullptr);
  EXPECT_NE(found<UiImage>("pause"), nullptr);
  EXPECT_NE(found<ParticleSystem>("Confetti"), nullptr);
  EXPECT_NE(found<Camera>("Camera"), nullptr);
  EXPECT_NE(found<CameraFollowController>("Camera"), nullptr);
  EXPECT_NE(found<Terrain>("Terrain"), nullptr);
  EXPECT_NE(found<Collider>("Terrain"), nullptr);
  EXPECT_NE(found<Collider>("Floor"), nullptr);
  for (int n = 1; n <= 4; ++n) EXPECT_NE(found<MeshRenderer>("Wheel_" + std::to_string(n)), nullptr) << n;
  for (const char* c : {"pedal_1", "pedal_2", "arrow_bg1", "arrow_bg2", "arrow_bg3", "arrow_bg4"})
    EXPECT_NE(found<ButtonsController>(c), nullptr) << c;
  ASSERT_NE(world.find("Coins(Clone)"), nullptr);
  EXPECT_EQ(countNamed("Coins(Clone)"), 1);
  EXPECT_EQ(countNamed("BG"), 1);
  // The entries share their canisters' name: 2 entries plus 2 times 3 canisters make 8, counting
  // those under the hidden entry.
  EXPECT_EQ(countNamed("Gasoline"), 2 + 6) << "two entries of three canisters";
  EXPECT_EQ(countNamed("Camera"), 1);
}

TEST_F(RaceSceneLookups, TheFifteenCheckpointsAreTaggedTriggersNamedByNumber) {
  std::set<std::string> numbers;
  for (int n = 0; n < 15; ++n) {
    SceneObject* cp = world.find(std::to_string(n));
    ASSERT_NE(cp, nullptr) << n;
    EXPECT_TRUE(cp->compareTag("Respawn")) << n;
    auto* c = cp->getComponent<Collider>();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isTrigger);
    EXPECT_EQ(cp->parent(), world.find("Checkpoints"));
    EXPECT_EQ(countNamed(std::to_string(n)), 1) << "a lookup by number finds the checkpoint";
  }
  // The loop above found the names 0 to 14. Exactly 15 different names among all tagged objects
  // therefore means that nothing else carries the tag; a repeated name would not show in the set,
  // but the count above catches it.
  for (SceneObject* o : all())
    if (o->compareTag("Respawn")) numbers.insert(o->name());
  EXPECT_EQ(numbers.size(), 15u);
}

TEST_F(RaceSceneLookups, TheKartIsWiredToItsWheelsScreenAndCourse) {
  SceneObject* kart = world.find("Kart");
  KartController& kc = *kart->getComponent<KartController>();
  SceneObject* hull = kart->findChild("Kart");
  ASSERT_NE(hull, nullptr) << "the collider named Kart directly under the body";
  EXPECT_NE(hull->getComponent<Collider>(), nullptr);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(kc.wheels[i]) << i;
    ASSERT_TRUE(kc.wheelsVisuals[i]) << i;
    // Slots count from 0 and names from 1, so slot 0 must hold Wheel_1. A swapped pair would turn
    // the wrong wheel on screen.
    EXPECT_EQ(kc.wheelsVisuals[i]->name(), "Wheel_" + std::to_string(i + 1));
    EXPECT_NE(kc.wheelsVisuals[i]->getComponent<MeshRenderer>(), nullptr);
  }
  ASSERT_EQ(kc.Gasoline.size(), 2u);
  EXPECT_TRUE(kc.Gasoline[0] && kc.Gasoline[1]);
  EXPECT_EQ(kc.Gasoline[0]->name(), "Gasoline");
  EXPECT_EQ(kc.Gasoline[1]->name(), "Gasoline");
  // Only the first entry is out at the start, since the two take turns.
  EXPECT_TRUE(kc.Gasoline[0]->activeSelf());
  EXPECT_FALSE(kc.Gasoline[1]->activeSelf());
  for (SceneObject* entry : {kc.Gasoline[0].get(), kc.Gasoline[1].get()}) {
    ASSERT_EQ(entry->childCount(), 3u) << "a row of canisters on the centre line";
    for (std::size_t c = 0; c < entry->childCount(); ++c) {
      SceneObject& can = entry->child(c);
      EXPECT_EQ(can.name(), "Gasoline");
      ASSERT_NE(can.getComponent<Collider>(), nullptr);
      EXPECT_TRUE(can.getComponent<Collider>()->isTrigger);
    }
    EXPECT_NE(entry->child(0).findChild("Beacon"), nullptr) << "seen from afar";
  }

  EXPECT_TRUE(kc.panelVideo && kc.panelResults && kc.bg && kc.gas && kc.panelPause);
  EXPECT_FALSE(kc.panelVideo->activeSelf() || kc.panelResults->activeSelf() || kc.bg->activeSelf() ||
               kc.gas->activeSelf() || kc.panelPause->activeSelf());
  // Not the object named BG, which is a separate one and is active at the start.
  EXPECT_EQ(kc.bg->name(), "PanelBG");
  EXPECT_TRUE(kc.kart && kc.kart->getComponent<MeshRenderer>());
  EXPECT_TRUE(kc.rudder && kc.rudder->getComponent<MeshRenderer>());
  EXPECT_TRUE(kc.backNumber);
  EXPECT_TRUE(kc.arrow && kc.kmhText && kc.timer && kc.money && kc.gasolineBar && kc.pause);
  EXPECT_TRUE(kc.engine1 && kc.engine2 && kc.impact && kc.coin && kc.gasolineAudio);
  EXPECT_TRUE(kc.engine1->isPlaying() && kc.engine1->loop && kc.engine2->isPlaying() && kc.engine2->loop);
  EXPECT_EQ(kc.healthController.get(), world.find("Health")->getComponent<HealthController>());
  EXPECT_NE(kc.sprites[0], kc.sprites[1]);
  EXPECT_EQ(kc.pause.get(), world.find("pause")->getComponent<UiImage>());
}

TEST_F(RaceSceneLookups, CheckpointsHealthHintAndFieldsAreWired) {
  auto& cc = *world.find("Checkpoints")->getComponent<CheckpointsController>();
  EXPECT_EQ(cc.kart.get(), world.find("Kart"));
  EXPECT_TRUE(cc.markerTemplate && cc.coins);
  EXPECT_TRUE(cc.panelResults && cc.coinAnim && cc.checkpoint && cc.finish && cc.text && cc.lastCircleText);
  // The last lap text is hidden by switching off its component, the coin animation below by
  // switching off its whole object.
  EXPECT_FALSE(cc.lastCircleText->enabled());
  EXPECT_FALSE(cc.coinAnim->activeSelf());

  SceneObject* coins = world.find("Coins(Clone)");
  // Without this, an empty row of coins would pass the loop unchecked.
  ASSERT_GT(coins->childCount(), 0u);
  for (std::size_t i = 0; i < coins->childCount(); ++i) {
    EXPECT_EQ(coins->child(i).name(), "Coin");
    EXPECT_TRUE(coins->child(i).getComponent<Collider>()->isTrigger);
  }

  auto& hc = *world.find("Health")->getComponent<HealthController>();
  EXPECT_TRUE(hc.healthBar && hc.healthBarBG);

  int fields = 0;
  for (SceneObject* o : all()) {
    if (auto* f = o->getComponent<HealthField>()) {
      ++fields;
      EXPECT_EQ(o->name(), "HealthField");
      EXPECT_TRUE(f->VFX_Health && f->healthController);
      EXPECT_TRUE(o->getComponent<Collider>()->isTrigger);
    }
    if (auto* hint = o->getComponent<CheckpointHint>()) {
      EXPECT_EQ(hint->kart.get(), world.find("Kart")->getComponent<RigidBody>());
      EXPECT_NE(o->getComponent<UiImage>(), nullptr);
      EXPECT_NE(o->getComponent<UiRect>(), nullptr);
    }
    // The steering arrows carry the same component, so the name limits the pedal check to the two
    // pedals.
    if (auto* b = o->getComponent<ButtonsController>(); b && o->name().starts_with("pedal_")) {
      EXPECT_TRUE(b->pedal);
    }
  }
  // Also makes sure that the field checks in the loop really ran.
  EXPECT_GE(fields, 2);
}

TEST_F(RaceSceneLookups, TheKartRestsOnTheRoadBehindTheStartLine) {
  // 100 frames of 0.02 s give the kart 2 s to settle on its wheels before its speed is measured.
  for (int n = 0; n < 100; ++n) world.runFrame(0.02);
  SceneObject* kart = world.find("Kart");
  for (auto& w : kart->getComponent<KartController>()->wheels) EXPECT_TRUE(w->isGrounded());
  EXPECT_LT(glm::length(kart->getComponent<RigidBody>()->velocity()), 0.05f);
  const Vec3 line = world.find("0")->transform().position();
  const Vec3 ahead = world.find("0")->transform().forward();
  // The product measures distance along the course direction and ignores any offset to the side. A
  // kart 3 m behind the line gives -3 and passes; one 1 m behind gives -1 and fails.
  EXPECT_LT(glm::dot(kart->transform().position() - line, ahead), -2.0f);
  // An upward part above 0.99 allows a tilt of about 8 degrees.
  EXPECT_GT(kart->transform().up().y, 0.99f);
  EXPECT_EQ(world.service<RaceState>()->actingCheckpoint, 0);
}

TEST_F(RaceSceneLookups, TheLowFuelArrowPointsToTheNearestCanisterThatCanBeTaken) {
  KartController& kc = *world.find("Kart")->getComponent<KartController>();
  // Switched on by hand, so the arrow can be tested without driving the tank empty.
  kc.gas->setActive(true);
  SceneObject* arrow = kc.gas->findChild("CanisterPointer")->findChild("CanisterArrow");
  ASSERT_NE(arrow, nullptr);
  // Where the arrow points on the screen, against where the canister lies seen from the kart.
  auto check = [&](SceneObject& entry) {
    // The arrow is turned during a frame, so one has to run after the entries are switched and
    // before the arrow is read.
    world.runFrame(0.02);
    ASSERT_TRUE(arrow->activeSelf());
    const Transform& t = kc.transform();
    // Starts farther away than any canister, so the first one always replaces it. Height is
    // dropped before comparing, which makes the nearest canister the nearest on the ground.
    Vec3 to(1e9f);
    for (std::size_t c = 0; c < entry.childCount(); ++c) {
      Vec3 d = entry.child(c).transform().position() - t.position();
      d.y = 0;
      if (glm::length(d) < glm::length(to)) to = d;
    }
    // Forward is flattened to the ground and right is derived from it: facing +z, f is (0, 0, 1)
    // and r is (1, 0, 0). A canister at (3, 0, 4) from the kart then gives (0.6, 0.8), right and
    // mostly ahead.
    const Vec3 f = glm::normalize(Vec3(t.forward().x, 0, t.forward().z)), r(f.z, 0, -f.x);
    const Vec2 expected = glm::normalize(Vec2(glm::dot(to, r), glm::dot(to, f)));
    // The arrow's own up direction after its rotation; pointing straight up on the screen means
    // straight ahead of the kart.
    const Vec3 shown = arrow->transform().localRotation() * Vec3(0, 1, 0);
    EXPECT_NEAR(shown.x, expected.x, 0.02f);
    EXPECT_NEAR(shown.y, expected.y, 0.02f);
  };
  check(*kc.Gasoline[0]);
  // The entries take turns: the other one is the one to find, however far.
  kc.Gasoline[0]->setActive(false);
  // The first entry is already off here, so the arrow must let go of its old target and take one
  // from this entry.
  kc.Gasoline[1]->setActive(true);
  check(*kc.Gasoline[1]);
  kc.Gasoline[1]->setActive(false);
  world.runFrame(0.02);
  EXPECT_FALSE(arrow->activeSelf()) << "no canister left: no arrow";
}

}  // namespace
}  // namespace kart
