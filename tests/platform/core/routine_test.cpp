/*
 * Follows routines from their start through waits, stops and the loss of their object. The Runner
 * component offers one routine for each kind of wait and records its progress in `steps`, which
 * the tests compare after a number of frames. The fixture's world owns the runner, and frame()
 * advances that world and returns how many steps have been recorded so far.
 */
#include <gtest/gtest.h>

#include "platform/store/memory_store.h"
#include "probe.h"

namespace kart::test {
namespace {

// Routines are member functions taking their state as parameters, never capturing lambdas.
class Runner : public Component {
 public:
  std::vector<std::string> steps;
  RoutineId last = 0;

  Routine Steps(double wait, int times) {
    steps.push_back("first");
    for (int i = 0; i < times; ++i) {
      co_await WaitSeconds{wait};
      steps.push_back("after " + std::to_string(i + 1));
    }
  }
  Routine StopAllFromInside() {
    steps.push_back("before");
    // The routine is still executing when it stops itself, so it carries on to its next co_await
    // and is not resumed from there.
    stopAllRoutines();
    co_await NextFrame{};
    steps.push_back("must not run");
  }
  Routine Forever() {
    for (;;) {
      co_await NextFrame{};
      steps.push_back("tick");
    }
  }
  // Keeps only the pointer, so the flag must live for as long as the routine may still wait on it.
  Routine Until(const bool* flag) {
    co_await WaitUntil{[flag] { return *flag; }};
    steps.push_back("flag");
  }
};

struct RoutineTest : ::testing::Test {
  MemoryStore store;
  World world;
  Runner* runner = nullptr;
  RoutineTest() {
    world.setStore(&store);
    runner = &world.createObject("r").addComponent<Runner>();
  }
  // Reads the runner after the frame, so it must not be used for a frame that removes the runner's
  // object.
  int frame(double dt = 0.02) {
    world.runFrame(dt);
    return static_cast<int>(runner->steps.size());
  }
};

TEST_F(RoutineTest, FirstStepRunsAtOnceAndAWaitNeverEndsInTheSameFrame) {
  runner->startRoutine(runner->Steps(0, 1));
  EXPECT_EQ(runner->steps, (std::vector<std::string>{"first"}));
  EXPECT_EQ(frame(), 2);  // a zero wait still waits for the next frame
}

TEST_F(RoutineTest, TenWaitsOfATenthAddUpToExactlyOneSecond) {
  runner->startRoutine(runner->Steps(0.1, 10));
  // 0.1 s of game time is exactly five 0.02 s frames: no frame late, none early.
  for (int f = 1; f <= 50; ++f) {
    int n = frame();
    // Each 0.1 s wait takes five frames: frame 4 gives 1 + 0 = 1, frame 5 gives 2 and frame 50
    // gives 11. Rounding errors that built up over the waits would shift one of them by a frame.
    EXPECT_EQ(n, 1 + f / 5) << "frame " << f;
  }
}

TEST_F(RoutineTest, StopOneLeavesTheOthersRunning) {
  RoutineId a = runner->startRoutine(runner->Forever());
  RoutineId b = runner->startRoutine(runner->Steps(0.02, 3));
  runner->stopRoutine(a);
  EXPECT_FALSE(runner->isRoutineRunning(a));
  EXPECT_TRUE(runner->isRoutineRunning(b));
  // The three waits need three frames; the other two show that a finished routine adds nothing and
  // no longer counts as running.
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(runner->steps, (std::vector<std::string>{"first", "after 1", "after 2", "after 3"}));
  EXPECT_FALSE(runner->isRoutineRunning(b));
}

TEST_F(RoutineTest, StopAllFromInsideARoutineEndsItAtItsNextWait) {
  runner->startRoutine(runner->Forever());
  runner->startRoutine(runner->StopAllFromInside());
  for (int i = 0; i < 3; ++i) frame();
  // The Forever routine was started first and never ticks, so the stop covers the component's
  // other routines as well as the caller.
  EXPECT_EQ(runner->steps, (std::vector<std::string>{"before"}));
  EXPECT_EQ(world.runningRoutines(), 0u);
}

TEST_F(RoutineTest, DeactivatingTheObjectStopsItsRoutines) {
  runner->startRoutine(runner->Forever());
  frame();
  // Switched off and on with no frame in between: the routine is ended at once and does not come
  // back with the object, which leaves the one tick from before.
  runner->object().setActive(false);
  runner->object().setActive(true);
  frame();
  frame();
  EXPECT_EQ(runner->steps, (std::vector<std::string>{"tick"}));
}

TEST_F(RoutineTest, DisablingTheComponentKeepsItsRoutines) {
  runner->startRoutine(runner->Forever());
  runner->setEnabled(false);
  frame();
  // Unlike deactivating the object, disabling the component lets the routine go on ticking.
  EXPECT_EQ(runner->steps.size(), 1u);
}

TEST_F(RoutineTest, WaitUntilResumesInTheFirstFrameTheConditionHolds) {
  bool flag = false;
  runner->startRoutine(runner->Until(&flag));
  frame();
  frame();
  EXPECT_TRUE(runner->steps.empty());
  flag = true;
  frame();
  EXPECT_EQ(runner->steps, (std::vector<std::string>{"flag"}));
}

TEST_F(RoutineTest, RemovingTheObjectDestroysSuspendedRoutinesSafely) {
  for (int i = 0; i < 10; ++i) runner->startRoutine(runner->Steps(5, 1));
  runner->startRoutine(runner->Forever());
  world.destroy(runner->object());
  world.runFrame(0.02);  // not frame(): the runner is gone once the frame ends
  EXPECT_EQ(world.runningRoutines(), 0u);
  // 300 frames of 0.02 s are 6 s, past the moment when the removed 5 s waits would have come due.
  for (int i = 0; i < 300; ++i) world.runFrame(0.02);  // nothing may resume into freed memory
}

TEST_F(RoutineTest, InactiveObjectCannotStartRoutines) {
  runner->object().setActive(false);
  // An id of 0 means that no routine was started.
  EXPECT_EQ(runner->startRoutine(runner->Forever()), 0u);
  EXPECT_EQ(world.runningRoutines(), 0u);
}

}  // namespace
}  // namespace kart::test
