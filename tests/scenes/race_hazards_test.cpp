// The race scene's hazards and props as their components find them, and two physical checks on
// the built course: a scrape along a barrier is one collision, and the kart knocks a big wheel over.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "level/coin_animation.h"
#include "level/force_field.h"
#include "level/gas.h"
#include "level/mill.h"
#include "level/shell.h"
#include "level/tank_controller.h"
#include "level/wheel_col.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/render_components.h"
#include "platform/store/memory_store.h"
#include "platform/ui/ui_rect.h"
#include "race/checkpoints_controller.h"
#include "race/health_controller.h"
#include "race/kart_controller.h"
#include "race/race_state.h"
#include "saved/saved_keys.h"
#include "race_scene_fixture.h"
#include "scenes/race_hazards.h"
#include "scenes/race_track.h"
#include "scenes/scene_catalog.h"

namespace kart {
namespace {

// Runs the built race scene in frames of 0.02 s and checks its hazards both as wired-up components
// and as things that move. The wiring tests walk the object trees for tanks, mills and wheels,
// which occur several times, and count what they found so that an empty walk cannot pass. The
// driving tests place the kart on the course, overwrite its velocity before each driven frame and
// read the outcome from collisions, health or transforms. The force-field test reloads the scene,
// so it must look the kart up again instead of using the pointer from the set-up.
class RaceHazards : public test::RaceSceneTest {
 protected:
  void SetUp() override {
    RaceSceneTest::SetUp();
    world.runFrame(0.02);
    kart = world.find("Kart");
    race = world.service<RaceState>();
  }
  template <class Fn>
  void forEach(Fn fn) {
    for (std::size_t i = 0; i < world.rootCount(); ++i) world.root(i).forEachInTree([&](SceneObject& o) { fn(o); });
  }
  void step(int n = 1) {
    for (int k = 0; k < n; ++k) world.runFrame(0.02);
  }

  SceneObject* kart = nullptr;
  RaceState* race = nullptr;
};

TEST_F(RaceHazards, TanksAimAtTheKartFromBesideTheRoadWithRangesOverIt) {
  int tanks = 0;
  forEach([&](SceneObject& o) {
    auto* t = o.getComponent<TankController>();
    if (!t) return;
    ++tanks;
    EXPECT_EQ(o.name(), "TankCtrl");
    EXPECT_EQ(t->kart.get(), kart);
    // A failed ASSERT returns from this lambda only, so the walk still goes on to the remaining
    // objects.
    ASSERT_TRUE(t->head && t->muzzle && t->spawn && t->bullet);
    EXPECT_NE(o.getComponent<AudioSource>(), nullptr);
    auto* range = o.getComponent<Collider>();
    ASSERT_NE(range, nullptr);
    EXPECT_TRUE(range->isTrigger);
    // The range reaches over the centre line, and the tank itself stands off the road.
    const Vec3 p = o.transform().position();
    float nearest = 1e9f;
    for (const Vec3& c : race_track::centreLine().points()) nearest = std::min(nearest, glm::distance(p, c));
    EXPECT_GT(nearest, race_track::layout().roadWidth * 0.5f + 3);
    // The distance must stay under 80% of the range, so the trigger reaches past the centre line
    // and not just up to it. The first tank's range in the layout serves as the measure for every
    // tank.
    EXPECT_LT(nearest, 0.8f * race_track::layout().tanks[0].range);
  });
  EXPECT_GE(tanks, 3);
}

TEST_F(RaceHazards, TheShellTemplateBuildsTriggerSoundAndThreeChildrenWithTheExplosionLast) {
  SceneObject& s = world.instantiate(race_scene::shell(200), Vec3(0, 50, 0), identityRotation());
  EXPECT_EQ(s.name(), "Shell");
  ASSERT_NE(s.getComponent<Shell>(), nullptr);
  EXPECT_LT(s.getComponent<Shell>()->upForce, 70000.0f) << "scaled to the light kart";
  EXPECT_NE(s.getComponent<AudioSource>(), nullptr);
  ASSERT_NE(s.getComponent<Collider>(), nullptr);
  EXPECT_TRUE(s.getComponent<Collider>()->isTrigger);
  // The order matters as well as the count: children 0 and 1 are drawn from the start, while child
  // 2 waits inactive with the explosion. The camera test below also takes fewer than three
  // children as the sign that a shell has gone off.
  ASSERT_EQ(s.childCount(), 3u);
  EXPECT_NE(s.child(0).getComponent<MeshRenderer>(), nullptr);
  EXPECT_NE(s.child(1).getComponent<MeshRenderer>(), nullptr);
  EXPECT_FALSE(s.child(2).activeSelf());
  EXPECT_EQ(s.child(2).getComponent<ParticleSystem>()->effect, "explosion");
}

// Shells fly at the kart, so past the camera behind it: however near one passes, its body is
// drawn a few degrees across at most, never a cylinder filling the lens.
TEST_F(RaceHazards, AShellPassingTheCameraNeverFillsTheView) {
  const Transform& cam = world.find("Camera")->transform();
  float widest = 0;
  for (float ahead = 0.2f; ahead < 30; ahead += 0.4f) {
    // Each distance gets a fresh shell, 0.3 above the camera's forward line, so that one shell's
    // flight cannot affect the next sample.
    SceneObject& s = world.instantiate(race_scene::shell(200), cam.position() + cam.forward() * ahead + Vec3(0, 0.3f, 0), cam.rotation());
    float reach = 0;
    // The vertex farthest from the mesh's origin gives the body's radius before scaling.
    for (Vec3 v : s.child(0).getComponent<MeshRenderer>()->mesh->positions) reach = std::max(reach, glm::length(v));
    step();
    if (s.childCount() < 3) {  // it reached the kart and went off
      world.destroy(s);
      continue;
    }
    const float distance = glm::length(s.transform().position() - cam.position());
    // Radius over distance approximates the angle from the shell's middle to its edge: 0.07 at a
    // distance of 1 gives 0.07 rad, about 4 degrees. The scale is read after the step, so a change
    // made to it during the frame counts. The floor of 0.01 prevents a division by zero when the
    // shell sits on the camera.
    widest = std::max(widest, reach * s.child(0).transform().localScale().x / std::max(distance, 0.01f));
    world.destroy(s);
  }
  // Without this lower bound the test would pass with widest still at 0 if every shell had gone
  // off before it was measured.
  EXPECT_GT(widest, 0.01f) << "the shell is drawn at all";
  EXPECT_LT(widest, 0.07f) << "radians from its middle to its edge, at the nearest";
}

TEST_F(RaceHazards, PropsPowerUpsAndPopupAreWired) {
  int mills = 0, wheels = 0;
  forEach([&](SceneObject& o) {
    if (auto* m = o.getComponent<Mill>()) {
      ++mills;
      EXPECT_TRUE(m->mill && m->mill->getComponent<MeshRenderer>());
    }
    // Both the body and the name are required, so a part that merely shares the name is not
    // counted as a wheel.
    if (auto* rb = o.getComponent<RigidBody>(); rb && o.name() == "BigWheel") {
      ++wheels;
      EXPECT_TRUE(rb->isKinematic()) << "frozen until the kart comes near";
      EXPECT_NE(o.getComponent<Collider>(), nullptr);
    }
  });
  EXPECT_GE(mills, 2);
  EXPECT_GE(wheels, 3);

  SceneObject* volume = world.find("WheelCol");
  ASSERT_NE(volume, nullptr);
  EXPECT_EQ(volume->getComponent<WheelCol>()->kart.get(), kart);
  EXPECT_TRUE(volume->getComponent<Collider>()->isTrigger);
  EXPECT_EQ(volume->getComponent<Collider>()->attachedRigidBody(), nullptr) << "not part of the kart's body";

  SceneObject* sphere = kart->findChild("ForceField");
  ASSERT_NE(sphere, nullptr);
  EXPECT_FALSE(sphere->activeSelf());
  EXPECT_NE(sphere->getComponent<MeshRenderer>(), nullptr);
  auto* ff = sphere->getComponent<ForceField>();
  ASSERT_TRUE(ff && ff->count && ff->TCount);
  EXPECT_FLOAT_EQ(ff->TCount->transform().localScale().x, 0) << "opens from closed";
  EXPECT_TRUE(race->isCanImpact);

  auto& cc = *world.find("Checkpoints")->getComponent<CheckpointsController>();
  ASSERT_TRUE(cc.coinAnim);
  auto* popup = cc.coinAnim->getComponent<CoinAnimation>();
  ASSERT_TRUE(popup && popup->rect && popup->text);
  EXPECT_FALSE(cc.coinAnim->activeSelf());
  EXPECT_EQ(popup->rect->anchoredPosition, CoinAnimation::kStart);
  EXPECT_EQ(popup->text->color.a, 0);

  auto& kc = *kart->getComponent<KartController>();
  ASSERT_TRUE(kc.gas);
  auto* gas = kc.gas->getComponent<Gas>();
  ASSERT_TRUE(gas && gas->gas);
  EXPECT_NE(kc.gas->getComponent<UiImage>(), nullptr);
}

// Drives at 70 km/h along the start straight, pressed against the right-hand barrier.
TEST_F(RaceHazards, AScrapeAlongABarrierIsOneCollision) {
  struct Counter : Component {
    int barrierHits = 0;
    // A collision may come without another object, so the pointer is tested before the name; each
    // barrier contact that begins adds one.
    void onCollisionEnter(const Collision& c) override { barrierHits += c.other && c.other->name() == "Barrier"; }
  };
  Counter& counter = kart->addComponent<Counter>();
  // A plain number given to at() is a distance along the centre line, whereas a Placement gives a
  // fraction of its length and a sideways offset.
  const race_track::Pose at = race_track::centreLine().at(10.0f);
  const float edge = race_track::layout().roadWidth * 0.5f - 0.7f;
  auto* body = kart->getComponent<RigidBody>();
  kart->transform().setPosition(at.position + at.right * edge + Vec3(0, 0.45f, 0));
  kart->transform().setRotation(lookRotation(at.forward));
  // Half a second lets the kart settle on its wheels before its health is noted.
  step(25);
  HealthController& health = *world.find("Health")->getComponent<HealthController>();
  const float before = health.health;
  for (int n = 0; n < 120; ++n) {  // 2.4 s
    const Vec3 v = body->velocity();
    // Setting the velocity anew each step keeps pushing the kart sideways into the barrier after
    // every contact, over about 17.5 * 2.4 = 42 m. Falling speed is kept but upward speed is cut
    // to 0, so a bounce cannot lift the kart off the barrier and start a second collision.
    body->setVelocity(at.forward * 17.5f + at.right * 1.0f + Vec3(0, std::min(v.y, 0.0f), 0));
    step();
  }
  EXPECT_GE(counter.barrierHits, 1) << "it did touch the barrier";
  EXPECT_LE(counter.barrierHits, 1);
  EXPECT_GT(health.health, before - 0.08f) << "one collision's worth of damage at most";
}

TEST_F(RaceHazards, TheKartKnocksABigWheelOverAndItStaysWhereItFell) {
  const race_track::Placement spot = race_track::layout().bigWheels[0];
  SceneObject* wheel = nullptr;
  forEach([&](SceneObject& o) {
    // The 3-unit tolerance allows for a wheel whose origin is not exactly at its placement on the
    // course.
    if (!wheel && o.name() == "BigWheel" && o.getComponent<RigidBody>() &&
        glm::distance(o.transform().position(), race_track::centreLine().at(spot).position) < 3)
      wheel = &o;
  });
  ASSERT_NE(wheel, nullptr);
  const Vec3 start = wheel->transform().position();
  auto* body = kart->getComponent<RigidBody>();
  // Placement counts in fractions of the course, so 15 m back becomes 15 divided by its length;
  // the sideways offset stays that of the wheel.
  const race_track::Pose before = race_track::centreLine().at(race_track::Placement{spot.fraction - 15 / race_track::centreLine().length(), spot.lateral});
  kart->transform().setPosition(before.position + Vec3(0, 0.45f, 0));
  kart->transform().setRotation(lookRotation(start - before.position));
  step();
  for (int n = 0; n < 75; ++n) {
    // Heights are left out of the direction so that the push is level. 75 steps of 0.02 s at 12
    // m/s cover 18 m, enough for the 15 m run-up and the push through the wheel.
    body->setVelocity(glm::normalize(Vec3(start.x, 0, start.z) - Vec3(before.position.x, 0, before.position.z)) * 12.0f +
                      Vec3(0, std::min(body->velocity().y, 0.0f), 0));
    step();
  }
  step(100);
  // Either kind of movement counts: the tilt term is 0 while the wheel's up axis is vertical and
  // reaches 3 when it lies flat, so a wheel that topples on the spot passes as well.
  EXPECT_GT(glm::distance(wheel->transform().position(), start) + (1 - wheel->transform().up().y) * 3, 1.0f) << "it was knocked";
  // The kart is taken 200 m further along the course, because the wheel is expected to freeze
  // again only once the kart is away.
  kart->transform().setPosition(race_track::centreLine().at(spot.fraction * race_track::centreLine().length() + 200).position +
                                Vec3(0, 0.5f, 0));
  step(5);
  EXPECT_TRUE(wheel->getComponent<RigidBody>()->isKinematic());
  const Vec3 p = wheel->transform().position();
  step(100);
  EXPECT_EQ(wheel->transform().position(), p) << "frozen where it lies";
}



// The race set-up's force-field button starts a field through the sphere, which holds the
// button off for the field and gives it back while fields are left.
TEST_F(RaceHazards, TheForceFieldButtonStartsAFieldThatHoldsTheButtonOffUntilItEnds) {
  store.setInt(saved::ForceField, 2);
  world.loadScene("race");  // again, so that the set-up reads the count
  world.flushSceneLoad();
  step();
  // The reload builds new objects, so the kart is looked up again, and the race state is asked
  // from the world below instead of read from the fixture's race pointer.
  kart = world.find("Kart");
  SceneObject* sphere = kart->findChild("ForceField");
  ASSERT_NE(sphere, nullptr);
  SceneObject* buttonObject = world.find("ForceFieldButton");
  ASSERT_NE(buttonObject, nullptr);
  UiButton& button = *buttonObject->getComponent<UiButton>();
  EXPECT_EQ(sphere->getComponent<ForceField>()->forceField.get(), &button);
  ASSERT_TRUE(button.interactable);
  button.click();
  step();
  EXPECT_TRUE(sphere->activeSelf());
  EXPECT_FALSE(button.interactable);
  EXPECT_FALSE(world.service<RaceState>()->isCanImpact);
  // The store held 2, so starting a field spends one; the second click must leave the remaining 1
  // alone.
  EXPECT_EQ(store.getInt(saved::ForceField), 1);
  button.click();
  EXPECT_EQ(store.getInt(saved::ForceField), 1) << "no second field while one runs";
  // 550 steps of 0.02 s make 11 s, by which time the field must have ended. One field is still in
  // the store, so the button has to come back.
  for (int n = 0; n < 50 * 11; ++n) step();
  EXPECT_FALSE(sphere->activeSelf());
  EXPECT_TRUE(button.interactable);
  EXPECT_TRUE(world.service<RaceState>()->isCanImpact);
}

}  // namespace
}  // namespace kart
