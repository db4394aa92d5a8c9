/*
 * Drives World::runFrame() with chosen frame times and checks which callbacks run, in what order
 * and how often. Probe components and the frame hooks write into one shared log, so a single
 * comparison covers the order between components, routines and hooks. Tests clear that log after a
 * warm-up frame when start-up entries would blur the result. Where only time or step counts
 * matter, they read the world's clock or counters kept in small local components instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/store/memory_store.h"
#include "probe.h"

namespace kart::test {
namespace {

class Hooks : public FrameHooks {
 public:
  explicit Hooks(Log& log) : log_(log) {}
  // The exact comparison with 0.02 turns a wrong step length into a different log entry, so the
  // order tests fail on it too.
  void physicsStep(World&, double dt) override { log_.push_back(dt == 0.02 ? "hook:step" : "hook:bad-dt"); }
  void processEvents(World&) override { log_.push_back("hook:events"); }
  void draw(World&) override { log_.push_back("hook:draw"); }

 private:
  Log& log_;
};

// Adds a routine to Probe, so that the place where routines resume within a frame shows up in the
// log.
class Stepper : public Probe {
 public:
  using Probe::Probe;
  void start() override {
    // Overriding start() hides the probe's own version, so it is called here to keep the "start"
    // entry.
    Probe::start();
    startRoutine(Tick());
  }
  Routine Tick() {
    for (;;) {
      // The wait comes before the entry, so starting the routine logs nothing; the first "routine"
      // appears one frame later.
      co_await NextFrame{};
      put("routine");
    }
  }
};

struct FrameLoopTest : ::testing::Test {
  Log log;  // outlives the world, whose teardown still logs
  MemoryStore store;
  World world;
  Hooks hooks{log};
  FrameLoopTest() {
    world.setStore(&store);
    world.addHooks(&hooks);
  }
};

TEST_F(FrameLoopTest, OneFrameRunsPhasesInDocumentedOrder) {
  world.createObject("a").addComponent<Stepper>(log, "a");
  world.runFrame(0.02);  // start; the routine waits for the next frame
  log.clear();
  world.runFrame(0.02);
  EXPECT_EQ(log, (Log{"a:fixed", "hook:step", "hook:events", "a:update", "a:routine", "a:late", "hook:draw"}));
}

TEST_F(FrameLoopTest, CreationRunsAwakeAndEnableAtOnceAndStartBeforeFirstUpdateAndStep) {
  SceneObject& o = world.createObject("a");
  o.addComponent<Probe>(log, "a");
  EXPECT_EQ(log, (Log{"a:awake", "a:enable"}));
  world.runFrame(0.02);
  // The log is not cleared after creation, so the full list also proves that awake and enable are
  // not repeated by the first frame.
  EXPECT_EQ(log, (Log{"a:awake", "a:enable", "a:start", "a:fixed", "hook:step", "hook:events", "a:update",
                      "a:late", "hook:draw"}));
}

TEST_F(FrameLoopTest, ComponentCreatedDuringUpdateStartsBeforeItsFirstUpdate) {
  struct Spawner : Component {
    Log* log;
    bool done = false;
    void update() override {
      if (done) return;
      done = true;
      world().createObject("child").addComponent<Probe>(*log, "b");
    }
  };
  auto& s = world.createObject("s").addComponent<Spawner>();
  s.log = &log;
  world.runFrame(0.01);
  // Drops the child's awake and enable entries from the frame that created it. Had the child also
  // started in that frame, "b:start" would be lost here and the check on log[0] would fail.
  log.clear();
  world.runFrame(0.01);
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "b:start");
  EXPECT_EQ(count(log, "b:update"), 1);
}

// start() waits while its object is inactive or the component disabled; the start pass is
// skipped when nothing was switched on, so each way of switching on must still lead to it.
TEST_F(FrameLoopTest, AComponentThatWaitedSwitchedOffStartsOnceSwitchedOn) {
  struct Switcher : Component {
    std::function<void()> act;
    void update() override {
      if (act) act();
      // Clearing the action makes it fire once, even though update() goes on running in the
      // following frames.
      act = nullptr;
    }
  };
  struct Case {
    const char* name;
    bool parentOff;  // else the component itself is disabled
    bool fromUpdate;  // switched on by another component's update(), else between frames
  };
  for (Case k : {Case{"parent between frames", true, false}, Case{"enabled between frames", false, false},
                 Case{"parent from an update", true, true}, Case{"enabled from an update", false, true}}) {
    SCOPED_TRACE(k.name);
    log.clear();
    SceneObject& parent = world.createObject("parent");
    SceneObject& child = parent.createChild("child");
    auto& probe = child.addComponent<Probe>(log, "p");
    if (k.parentOff) parent.setActive(false);
    else probe.setEnabled(false);
    world.runFrame(0.02);
    world.runFrame(0.02);
    EXPECT_EQ(count(log, "p:start"), 0);
    // Captures by reference, which holds because world.clear() removes the switcher that keeps a
    // copy before these locals go out of scope.
    auto on = [&] { k.parentOff ? parent.setActive(true) : probe.setEnabled(true); };
    if (k.fromUpdate) world.createObject("switcher").addComponent<Switcher>().act = on;
    else on();
    // Two frames, because a switch made inside an update() may come after that frame's start pass;
    // the start is then due in the next one.
    world.runFrame(0.02);
    world.runFrame(0.02);
    EXPECT_EQ(count(log, "p:start"), 1);
    auto start = std::find(log.begin(), log.end(), "p:start");
    // Searches only the entries before "p:start"; std::find returns the end of that range, here
    // `start`, when no update came earlier.
    EXPECT_EQ(std::find(log.begin(), start, "p:update"), start) << "update() before start()";
    EXPECT_GE(count(log, "p:update"), 1);
    // Every case uses the tag "p", so a probe left over from one case would spoil the counts of
    // the next.
    world.clear();
  }
}

TEST_F(FrameLoopTest, PhysicsRunsFiftyStepsPerSecondOfScaledTime) {
  struct Case {
    double frame;
    double scale;
    int frames;
    int steps;
  };
  // The first four cases add up to one second of game time, for example 120 frames of 1/60 s at
  // scale 0.5, and so to 50 steps of 0.02 s. A 1/60 s frame is shorter than a step, so leftover
  // time has to carry over between frames. Scale 0 yields no steps at all.
  for (Case c : {Case{1.0 / 60, 1, 60, 50}, Case{0.02, 1, 50, 50}, Case{0.05, 1, 20, 50}, Case{1.0 / 60, 0.5, 120, 50},
                 Case{1.0 / 30, 0, 30, 0}}) {
    // A world of its own for each case, so that physicsSteps counts from zero.
    World w;
    w.setTimeScale(c.scale);
    for (int i = 0; i < c.frames; ++i) w.runFrame(c.frame);
    EXPECT_EQ(w.time().physicsSteps, static_cast<std::uint64_t>(c.steps)) << c.frame << " x" << c.scale;
  }
}

TEST_F(FrameLoopTest, AStalledFrameRunsAtMostTheCapAndDropsTheRest) {
  World w;
  w.runFrame(0.6);  // 30 steps due
  EXPECT_EQ(w.time().physicsSteps, static_cast<std::uint64_t>(Time::kMaxPhysicsStepsPerFrame));
  w.runFrame(0.02);
  EXPECT_EQ(w.time().physicsSteps, static_cast<std::uint64_t>(Time::kMaxPhysicsStepsPerFrame) + 1)
      << "the dropped steps are not caught up later";
  // 0.6 s plus 0.02 s, in microseconds: the cap discards steps, not time on the clock.
  EXPECT_EQ(w.time().gameMicros, 620000) << "game time itself is not capped";
}

TEST_F(FrameLoopTest, TimeScaleZeroStopsStepsAndTimedWaitsButNotFrameWaits) {
  struct Waiter : Component {
    int timed = 0, frames = 0, steps = 0;
    void start() override {
      startRoutine(Timed());
      startRoutine(Frames());
    }
    void fixedUpdate() override { ++steps; }
    Routine Timed() {
      co_await WaitSeconds{0.1};
      ++timed;
    }
    Routine Frames() {
      for (;;) {
        co_await NextFrame{};
        ++frames;
      }
    }
  };
  auto& w = world.createObject("w").addComponent<Waiter>();
  world.runFrame(0.02);
  // Taken after the first frame, which already ran a step, so that only steps made at scale 0
  // would show as a difference.
  int stepsBefore = w.steps;
  world.setTimeScale(0);
  for (int i = 0; i < 100; ++i) world.runFrame(0.02);
  EXPECT_EQ(w.steps, stepsBefore);
  EXPECT_EQ(w.timed, 0);
  // Exactly one resume per frame: the wait begun in start() did not end in the first frame, and a
  // stopped clock does not hold back NextFrame.
  EXPECT_EQ(w.frames, 100);
  EXPECT_EQ(world.time().deltaTime, 0);
  EXPECT_DOUBLE_EQ(world.time().unscaledDeltaTime, 0.02);
  world.setTimeScale(1);
  // Five frames of 0.02 s make up the 0.1 s wait; the hundred stopped frames contributed nothing
  // to it.
  for (int i = 0; i < 5; ++i) world.runFrame(0.02);
  EXPECT_EQ(w.timed, 1);
}

TEST_F(FrameLoopTest, ComponentWithoutFrameHooksIsDroppedFromTheLoops) {
  // With the last argument false, Probe hands the per-frame callbacks on to Component's own
  // versions, as a component that overrides none of them would.
  world.createObject("quiet").addComponent<Probe>(log, "q", false);
  for (int i = 0; i < 3; ++i) world.runFrame(0.02);
  EXPECT_EQ(count(log, "q:update"), 0);
  EXPECT_EQ(count(log, "q:start"), 1);
  world.setApplicationFocus(false);  // still reached by broadcasts
  EXPECT_EQ(count(log, "q:blur"), 1);
}

TEST_F(FrameLoopTest, SuspendedWorldRunsNoStepsUpdatesOrRoutinesButStillDraws) {
  world.createObject("a").addComponent<Stepper>(log, "a");
  world.runFrame(0.02);
  world.setSuspended(true);
  log.clear();
  auto before = world.time().gameMicros;
  // 0.1 s is long enough for five steps, so their absence comes from the suspension and not from a
  // short frame.
  world.runFrame(0.1);
  EXPECT_EQ(log, (Log{"hook:events", "hook:draw"}));
  EXPECT_EQ(world.time().gameMicros, before);
}

}  // namespace
}  // namespace kart::test
