/*
 * Checks the object tree from several sides: activation, search, removal, template copies,
 * transforms, services and the calls a callback may not make. Tests that need callbacks put probes
 * or small local components into a world and read the log or fields they leave behind. Removal is
 * only queued by destroy(), so those tests run a frame before they expect the object to be gone.
 * The transform tests use bare SceneObjects with no world at all.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/store/memory_store.h"
#include "probe.h"

namespace kart::test {
namespace {

struct ObjectModelTest : ::testing::Test {
  Log log;  // outlives the world, whose teardown still logs
  MemoryStore store;
  World world;
  ObjectModelTest() { world.setStore(&store); }
};

TEST_F(ObjectModelTest, ActivationReachesEveryComponentOfTheSubtree) {
  SceneObject& root = world.createObject("root");
  SceneObject& child = root.createChild("child");
  SceneObject& grandchild = child.createChild("grandchild");
  root.addComponent<Probe>(log, "r");
  grandchild.addComponent<Probe>(log, "g");
  log.clear();

  root.setActive(false);
  EXPECT_EQ(log, (Log{"r:disable", "g:disable"}));
  // The two flags differ here: the grandchild's own switch is still on, but an ancestor that is
  // off makes it inactive.
  EXPECT_FALSE(grandchild.activeInHierarchy());
  EXPECT_TRUE(grandchild.activeSelf());

  // A child switched off on its own stays off when the root comes back.
  log.clear();
  // The subtree is already inactive through the root, so this logs no second "g:disable"; it only
  // changes what happens when the root returns.
  child.setActive(false);
  root.setActive(true);
  EXPECT_EQ(log, (Log{"r:enable"}));
  child.setActive(true);
  EXPECT_EQ(log, (Log{"r:enable", "g:enable"}));
}

TEST_F(ObjectModelTest, ChildCreatedUnderInactiveParentWakesButIsNotEnabled) {
  SceneObject& root = world.createObject("root");
  root.setActive(false);
  root.createChild("c").addComponent<Probe>(log, "c");
  // awake() does not wait for activation, while onEnable() does. The later check shows that
  // switching the parent on adds only the enable and does not wake the component again.
  EXPECT_EQ(log, (Log{"c:awake"}));
  root.setActive(true);
  EXPECT_EQ(log, (Log{"c:awake", "c:enable"}));
}

TEST_F(ObjectModelTest, FindByNameSeesOnlyActiveObjectsAndStillSeesQueuedRemovals) {
  SceneObject& a = world.createObject("panel");
  SceneObject& holder = world.createObject("holder");
  SceneObject& b = holder.createChild("panel");
  EXPECT_EQ(world.find("panel"), &a);
  a.setActive(false);
  EXPECT_EQ(world.find("panel"), &b);
  holder.setActive(false);
  // The second panel's own switch is still on; it is hidden because its holder is off.
  EXPECT_EQ(world.find("panel"), nullptr);
  holder.setActive(true);
  world.destroy(b);
  // destroy() leaves the object findable until the frame ends, so code running later in the same
  // frame can still meet it.
  EXPECT_EQ(world.find("panel"), &b);
  world.runFrame(0.01);
  EXPECT_EQ(world.find("panel"), nullptr);
}

TEST_F(ObjectModelTest, RemovalTakesEffectAtEndOfFrameAndRefsNoticeIt) {
  SceneObject& o = world.createObject("x");
  o.addComponent<Probe>(log, "x");
  Ref<SceneObject> ref(&o);
  struct Remover : Component {
    Ref<SceneObject> target;
    bool sawItAlive = false;
    void update() override {
      // Once the target is gone the reference tests false, so later updates neither dereference it
      // nor ask for a second removal.
      if (!target) return;
      world().destroy(*target);
      // Read after destroy() in the same update, to show that the call itself does not invalidate
      // references.
      sawItAlive = static_cast<bool>(target);
    }
  };
  auto& remover = world.createObject("remover").addComponent<Remover>();
  remover.target = ref;
  world.runFrame(0.02);
  EXPECT_TRUE(remover.sawItAlive);
  EXPECT_FALSE(ref);
  EXPECT_EQ(count(log, "x:destroy"), 1);
  EXPECT_EQ(count(log, "x:disable"), 1);
}

TEST_F(ObjectModelTest, DelayedRemovalWaitsInGameTime) {
  SceneObject& o = world.createObject("x");
  Ref<SceneObject> ref(&o);
  world.destroy(o, 1.0);
  // 49 frames of 0.02 s reach 0.98 s, just short of the one-second delay. The single frame after
  // the pause brings it to 1.00 s, so the removal falls due on reaching the delay, not a frame
  // later.
  for (int i = 0; i < 49; ++i) world.runFrame(0.02);
  EXPECT_TRUE(ref);
  world.setTimeScale(0);
  for (int i = 0; i < 200; ++i) world.runFrame(0.02);
  EXPECT_TRUE(ref) << "a paused game must not remove";
  world.setTimeScale(1);
  world.runFrame(0.02);
  EXPECT_FALSE(ref);
}

TEST_F(ObjectModelTest, RemovingFromOnDestroyIsCarriedOutInTheSamePass) {
  struct Chain : Component {
    Ref<SceneObject> next;
    // Queues another removal while the removal pass is already running, so the pass must pick up
    // entries added behind it.
    void onDestroy() override {
      if (next) world().destroy(*next);
    }
  };
  SceneObject& a = world.createObject("a");
  SceneObject& b = world.createObject("b");
  a.addComponent<Chain>().next = Ref<SceneObject>(&b);
  Ref<SceneObject> rb(&b);
  world.destroy(a);
  world.runFrame(0.02);
  // One frame was enough for both objects; a pass working from a fixed list would have left b
  // until the next frame.
  EXPECT_FALSE(rb);
  EXPECT_EQ(world.rootCount(), 0u);
}

TEST_F(ObjectModelTest, TemplateCopyIsFullySetUpAtItsPoseBeforeAwake) {
  struct Seer : Component {
    Vec3 seenAt{0};
    std::size_t seenChildren = 0;
    void awake() override {
      seenAt = transform().position();
      seenChildren = object().childCount();
    }
  };
  // The component is added before the child, so seeing one child in awake() means that waking
  // waited until the whole recipe had run.
  Template coin = [](SceneObject& root) {
    root.setName("Coin");
    root.setTag("Coin");
    root.addComponent<Seer>();
    root.createChild("mesh").createChild("shine");
  };
  SceneObject& parent = world.createObject("Coins");
  // Moves the parent away from the origin to tell world from local coordinates: a pose taken as
  // local would put the copy at x = 13 instead of 3.
  parent.transform().setPosition({10, 0, 0});
  SceneObject& copy = world.instantiate(coin, {3, 4, 5}, eulerDegrees(0, 90, 0), &parent);
  auto* seer = copy.getComponent<Seer>();
  ASSERT_NE(seer, nullptr);
  EXPECT_EQ(copy.name(), "Coin");
  EXPECT_EQ(copy.parent(), &parent);
  EXPECT_NEAR(seer->seenAt.x, 3, 1e-5);
  EXPECT_NEAR(seer->seenAt.z, 5, 1e-5);
  EXPECT_EQ(seer->seenChildren, 1u);
  // A yaw of 90 degrees turns forward from +z to +x.
  EXPECT_NEAR(copy.transform().forward().x, 1, 1e-5);
  // Checks the deepest object, since the world has to be passed down to every level of the copy.
  EXPECT_EQ(copy.child(0).child(0).world(), &world);
}

TEST(TransformTest, WorldPoseFollowsTheParentChain) {
  SceneObject root("root");
  SceneObject& child = root.createChild("child");
  root.transform().setPosition({1, 0, 0});
  root.transform().setRotation(eulerDegrees(0, 90, 0));
  root.transform().setLocalScale({2, 2, 2});
  child.transform().setLocalPosition({0, 0, 1});
  // The local offset (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and then moved by the
  // root to (3, 0, 0).
  Vec3 p = child.transform().position();
  EXPECT_NEAR(p.x, 3, 1e-5);  // forward of a root turned right is +x; scaled by 2
  EXPECT_NEAR(p.z, 0, 1e-5);
  child.transform().setPosition({0, 5, 0});
  EXPECT_NEAR(child.transform().position().y, 5, 1e-5);
  // Setting a world position stores a local one: the root's scale of 2 halves 5 to 2.5, and its
  // turn about y leaves the height alone.
  EXPECT_NEAR(child.transform().localPosition().y, 2.5f, 1e-5);
}

TEST(TransformTest, LookAtRotateAndEulerAgree) {
  SceneObject o("o");
  o.transform().lookAt({0, 0, -10});
  EXPECT_NEAR(o.transform().forward().z, -1, 1e-5);
  o.transform().lookAt({10, 0, 0});
  EXPECT_NEAR(o.transform().forward().x, 1, 1e-5);
  EXPECT_NEAR(o.transform().up().y, 1, 1e-5);

  SceneObject r("r");
  r.transform().rotate({0, 30, 0});
  r.transform().rotate({0, 15, 0});
  // Rotations accumulate: 30 and 15 degrees about the same axis read back as 45.
  EXPECT_NEAR(r.transform().eulerAngles().y, 45, 1e-3);
  // Euler order: z, then x, then y, so (45, 0, -30) tilts the wheel toward the driver first.
  Quat q = eulerDegrees(45, 0, -30);
  Vec3 e = toEulerDegrees(q);
  EXPECT_NEAR(e.x, 45, 1e-3);
  // A negative angle is read back as its positive equivalent, so -30 becomes 330.
  EXPECT_NEAR(e.z, 330, 1e-3);
  EXPECT_NEAR((q * Vec3(0, 0, 1)).y, -std::sqrt(0.5f), 1e-5);  // positive x pitches forward down
}

TEST(TransformTest, ChangeCountSeesWritesToTheObjectAndItsAncestors) {
  SceneObject root("root");
  SceneObject& child = root.createChild("c");
  auto c0 = child.transform().changeCount();
  root.transform().setPosition({1, 2, 3});
  // Only growth is required, not a certain amount; callers may compare counts but not read them as
  // a number of writes.
  EXPECT_GT(child.transform().changeCount(), c0);
}

// World values are kept between queries: each must be made again after any write up the chain
// and after a move under a parent.
TEST(TransformTest, KeptWorldPoseFollowsWritesUpTheChainAndANewParent) {
  SceneObject root("root");
  SceneObject& mid = root.createChild("mid");
  SceneObject& leaf = mid.createChild("leaf");
  leaf.transform().setLocalPosition({0, 0, 1});
  // Each query before a write matters: it makes the world values up to date, so that a missed
  // refresh would show as the old number afterwards.
  EXPECT_NEAR(leaf.transform().position().z, 1, 1e-6);
  EXPECT_NEAR(leaf.transform().forward().z, 1, 1e-6);
  root.transform().setPosition({10, 0, 0});
  EXPECT_NEAR(leaf.transform().position().x, 10, 1e-6);
  mid.transform().setLocalRotation(eulerDegrees(0, 90, 0));
  // The quarter turn of mid swings the leaf's offset of 1 from z to x: 10 + 1 = 11. The root's
  // scale of 3 later stretches it to 10 + 3 = 13.
  EXPECT_NEAR(leaf.transform().position().x, 11, 1e-5);
  EXPECT_NEAR(leaf.transform().forward().x, 1, 1e-5);
  root.transform().setLocalScale({3, 3, 3});
  EXPECT_NEAR(leaf.transform().position().x, 13, 1e-5);

  SceneObject other("other");
  other.transform().setPosition({0, 7, 0});
  SceneObject& host = other.createChild("host");
  auto moved = std::make_unique<SceneObject>("moved");
  moved->transform().setLocalPosition({0, 0, 1});
  // adoptChild() takes the unique_ptr, so the object is reached through this reference afterwards;
  // its address does not change with the owner.
  SceneObject& m = *moved;
  EXPECT_NEAR(m.transform().position().y, 0, 1e-6);
  host.adoptChild(std::move(moved));
  EXPECT_NEAR(m.transform().position().y, 7, 1e-6);
}

}  // namespace
}  // namespace kart::test

namespace kart::test {
namespace {

struct WebLike {
  virtual ~WebLike() = default;
};
struct ScriptedWebLike : WebLike {};

// The caller names the interface: a deduced type would key a stand-in under its own class.
template <class S>
concept DeducesItsServiceKey = requires(World& w, S* s) { w.setService(s); };
// The concept is true only if setService(s) compiles without a template argument, so the build
// stops as soon as the key could be deduced.
static_assert(!DeducesItsServiceKey<ScriptedWebLike>, "setService must not deduce its key");
// The explicit form has to compile, or the check above would also pass if setService() could not
// be called at all.
static_assert(requires(World& w, ScriptedWebLike* s) { w.setService<WebLike>(s); });

TEST(WorldServices, AServiceIsFoundUnderTheInterfaceItWasRegisteredAs) {
  World world;
  ScriptedWebLike scripted;
  world.setService<WebLike>(&scripted);
  EXPECT_EQ(world.service<WebLike>(), &scripted);
  // The lookup matches the registered type exactly; it does not look at the class of the object
  // behind the pointer.
  EXPECT_EQ(world.service<ScriptedWebLike>(), nullptr);
  world.setService<WebLike>(nullptr);
  EXPECT_EQ(world.service<WebLike>(), nullptr);
}

// Runs `call` from the callback the test picks.
struct Caller : Component {
  // An empty function means that callback does nothing, so a test sets just the one it needs.
  std::function<void()> onAwake, onUpdate;
  void awake() override {
    if (onAwake) onAwake();
  }
  void update() override {
    if (onUpdate) onUpdate();
  }
};

TEST(WorldRules, CallsThatMustNotComeFromACallbackAreCaughtThere) {
  // In this style the death test's child process runs the test binary anew, so each statement
  // builds its own World and nothing it does reaches this process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("KART_TEST", "1", 1);
  EXPECT_DEATH(
      {
        World world;
        world.createObject("o").addComponent<Caller>().onUpdate = [&world] { world.clear(); };
        world.runFrame(0.02);
      },
      "World::clear\\(\\) from inside a component callback");
  // The component joins an object that has no world yet, so its handler is in place before
  // world.add() wakes it and flushSceneLoad() is called from within awake().
  EXPECT_DEATH(
      {
        World world;
        auto o = std::make_unique<SceneObject>("o");
        o->addComponent<Caller>().onAwake = [&world] { world.flushSceneLoad(); };
        world.add(std::move(o));
      },
      "World::flushSceneLoad\\(\\) from inside a component callback");
  EXPECT_DEATH(
      {
        World world;
        world.createObject("o").addComponent<Caller>().onUpdate = [&world] { world.runFrame(0.02); };
        world.runFrame(0.02);
      },
      "World::runFrame\\(\\) from inside a component callback");
  EXPECT_DEATH(World().store(), "no saved-data store configured");

  // Outside the callbacks the same calls are fine, also between frames after a callback ran.
  World world;
  // An empty handler still makes the world enter and leave a callback, which shows that the guard
  // is released afterwards.
  world.createObject("o").addComponent<Caller>().onUpdate = [] {};
  world.runFrame(0.02);
  world.flushSceneLoad();
  world.clear();
  EXPECT_EQ(world.rootCount(), 0u);
}

}  // namespace
}  // namespace kart::test
