// Timed routines and scheduled calls under the time scales the game uses.
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/reflect/Reflect.h"
#include "tests/support/TestWorld.h"

namespace fw {
namespace {

// Checks when waits and scheduled calls end: one component counts how often it gets past each of
// them while the tests step frames of fixed length and change the time scale. make() already runs
// one frame, so the component has started before a test uses it, and totals of frames include that
// one. Calls by name need the method bound in describe() and the class registered in the fixture.
// The last test stands apart and checks random ranges and picks.
struct Waiter : Component {
  int gameWaitsDone = 0;
  int realWaitsDone = 0;
  int untilDone = 0;
  bool flag = false;
  std::uint64_t untilFirstTestFrame = 0;
  std::uint64_t startFrame = 0;
  int restarts = 0;
  int calls = 0;

  Routine GameWait() {
    co_await waitSeconds(1.0);
    ++gameWaitsDone;
  }
  Routine RealWait() {
    co_await waitRealtime(1.0);
    ++realWaitsDone;
  }
  Routine UntilFlag() {
    startFrame = Time::frameCount();
    co_await waitUntil([this] {
      // Keeps the frame of the first test only. Zero can stand for "not tested yet" because make()
      // has already counted a frame.
      if (untilFirstTestFrame == 0) untilFirstTestFrame = Time::frameCount();
      return flag;
    });
    ++untilDone;
  }
  // Restarts itself through a zero wait forever: must never hang the frame.
  Routine Restarter() {
    ++restarts;
    co_await waitSeconds(0.0);
    // Each turn starts a fresh routine and then ends, so for a moment the old and the new one may
    // both be counted: at most two, never a growing number.
    startRoutine(Restarter());
  }
  void Call() { ++calls; }
  static void describe(Reflect<Waiter>& r) { r.method("Call", &Waiter::Call); }
};

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override { TypeRegistry::instance().add<Waiter>("Waiter"); }
  Waiter* make(test::TestWorld& t) {
    Waiter* w = t.world().createObject("W")->addComponent<Waiter>();
    t.frame();
    return w;
  }
};

TEST_F(RoutineTest, FrozenTimeStopsGameWaitsButNotRealtimeOrConditions) {
  test::TestWorld t(0.1);
  Waiter* w = make(t);
  Time::setTimeScale(0.0f);
  w->startRoutine(w->GameWait());
  w->startRoutine(w->RealWait());
  w->startRoutine(w->UntilFlag());
  t.frame(30);  // 3 real seconds
  EXPECT_EQ(w->gameWaitsDone, 0);
  EXPECT_EQ(w->realWaitsDone, 1);
  // Time is still frozen here; the condition is tested per frame and needs no game time.
  w->flag = true;
  t.frame();
  EXPECT_EQ(w->untilDone, 1);
  Time::setTimeScale(1.0f);
  // Eleven frames of 0.1 s make 1.1 s, one frame more than the wait needs, so rounding cannot
  // decide the result. The frozen frames added nothing.
  t.frame(11);
  EXPECT_EQ(w->gameWaitsDone, 1);
}

TEST_F(RoutineTest, ConditionIsFirstTestedInTheNextFrame) {
  test::TestWorld t;
  Waiter* w = make(t);
  w->flag = true;
  w->startRoutine(w->UntilFlag());
  EXPECT_EQ(w->untilDone, 0) << "a wait never ends in the frame it began";
  t.frame();
  EXPECT_EQ(w->untilFirstTestFrame, w->startFrame + 1);
  EXPECT_EQ(w->untilDone, 1);
}

TEST_F(RoutineTest, SelfRestartingZeroWaitRunsOncePerFrame) {
  test::TestWorld t;
  Waiter* w = make(t);
  w->startRoutine(w->Restarter());
  t.frame(100);
  // One run at the start, up to the first wait, and one in each of the 100 frames.
  EXPECT_EQ(w->restarts, 101);
  EXPECT_LE(t.world().routines().count(), 2u);
}

TEST_F(RoutineTest, TinyTimeScalesNeitherSpinNorDrift) {
  // Pause (1e-7) and crash (1e-8) scales: fixed steps become rare, a game-time
  // wait does not end, and the step count follows game time exactly.
  for (float scale : {1e-7f, 1e-8f}) {
    test::TestWorld t(1.0 / 60.0);
    Waiter* w = make(t);
    Time::setTimeScale(scale);
    std::uint64_t steps = t.world().timeState().fixedStepCount;
    w->startRoutine(w->GameWait());
    // 6000 frames of 1/60 s are 100 real seconds, but at 1e-7 only 0.00001 game seconds. Together
    // with the 0.0167 s of the frame in make() that is still short of a 0.02 s fixed step.
    t.frame(6000);
    EXPECT_EQ(w->gameWaitsDone, 0);
    EXPECT_EQ(t.world().timeState().fixedStepCount, steps) << "scale " << scale;
    EXPECT_EQ(t.world().timeState().frameCount, 6001u);
  }
  test::TestWorld t(0.02);
  // Over this many frames a small rounding error per frame would add up to a lost or an extra
  // step, so the count has to match exactly.
  t.frame(100000);
  EXPECT_EQ(t.world().timeState().fixedStepCount, 100000u) << "one step per frame of exactly fixedDeltaTime";
}

TEST_F(RoutineTest, RepeatingCallFasterThanAFrameRunsEveryDueTime) {
  test::TestWorld t(0.1);
  Waiter* w = make(t);
  w->invokeRepeating("Call", 0.0f, 0.025f);
  t.frame();  // due at 0, .025, .05, .075, .1 of this frame's clock
  int first = w->calls;
  // Whether the call due at exactly 0.1 falls into this frame depends on rounding, so four or five
  // are both accepted.
  EXPECT_GE(first, 4);
  t.frame(9);
  // 1 game second at 40 calls a second, give or take the boundary call.
  EXPECT_NEAR(w->calls, first + 36, 1);
  w->cancelInvoke("Call");
  int stopped = w->calls;
  // Five more frames would bring about 20 calls if the repetition were still going.
  t.frame(5);
  EXPECT_EQ(w->calls, stopped);
}

TEST_F(RoutineTest, ScheduledCallByNameAndBadPeriod) {
  test::TestWorld t(0.1);
  Waiter* w = make(t);
  w->invoke("Call", 0.35f);
  // Three frames reach 0.3 s, before the due time of 0.35 s; the fourth reaches 0.4 s and makes
  // the call.
  t.frame(3);
  EXPECT_EQ(w->calls, 0);
  EXPECT_TRUE(w->isInvoking("Call"));
  t.frame(1);
  EXPECT_EQ(w->calls, 1);
  // A period of zero would never move the due time on, and catching up with it would not end. The
  // call is made once, which takes the count from 1 to 2.
  w->invokeRepeating("Call", 0.0f, 0.0f);
  t.frame(3);
  EXPECT_EQ(w->calls, 2) << "a non-positive period runs once";
  EXPECT_TRUE(t.log.contains("must be above 0", "CONFIG"));
  // A name that is not bound is reported in the log and does not throw out of the frame.
  w->invoke("NoSuchOperation", 0.0f);
  t.frame();
  EXPECT_TRUE(t.log.contains("no bindable operation \"NoSuchOperation\"", "BIND"));
}

TEST_F(RoutineTest, RoutineEndsWithItsObject) {
  test::TestWorld t;
  Waiter* w = make(t);
  w->startRoutine(w->GameWait());
  EXPECT_EQ(t.world().routines().count(), 1u);
  t.world().destroy(w->gameObject());
  t.frame(2);
  // w points to a destroyed component by now, so only the world's count is read.
  EXPECT_EQ(t.world().routines().count(), 0u);
}

TEST_F(RoutineTest, StopAllRoutinesEndsThisComponentsRoutinesOnly) {
  test::TestWorld t;
  Waiter* w = make(t);
  Waiter* other = make(t);
  w->startRoutine(w->GameWait());
  w->startRoutine(w->RealWait());
  other->startRoutine(other->GameWait());
  w->invoke("Call", 0.5f);
  w->stopAllRoutines();
  // The count covers the whole world; the one left is the routine of the other component.
  EXPECT_EQ(t.world().routines().count(), 1u);
  // 1.5 s goes past both the call due at 0.5 s and the waits of 1 s, so anything not stopped has
  // finished.
  t.runSeconds(1.5);
  EXPECT_EQ(w->gameWaitsDone + w->realWaitsDone, 0);
  EXPECT_EQ(other->gameWaitsDone, 1);
  EXPECT_EQ(w->calls, 1) << "scheduled calls are not routines";
  EXPECT_TRUE(w->isActiveAndEnabled());
  w->startRoutine(w->GameWait());  // the component still starts new ones
  t.runSeconds(1.5);
  EXPECT_EQ(w->gameWaitsDone, 1);
}

TEST_F(RoutineTest, RandomRangesAndEmptyPick) {
  Random::seed(7);
  for (int i = 0; i < 1000; ++i) {
    int v = Random::range(0, 3);
    // The upper bound is excluded for integers, which suits an index; the float range below is
    // allowed to reach its end.
    ASSERT_TRUE(v >= 0 && v < 3);
    float f = Random::range(1.0f, 2.0f);
    ASSERT_TRUE(f >= 1.0f && f <= 2.0f);
  }
  // An empty integer range gives its lower bound and does not throw, unlike a pick from an empty
  // list.
  EXPECT_EQ(Random::range(5, 5), 5);
  std::vector<int> none;
  EXPECT_THROW(Random::pick(none), ConfigurationError);
  EXPECT_THROW(Random::pickIndex(none, "throwables"), ConfigurationError);
  const std::vector<int> three{4, 5, 6};
  for (int i = 0; i < 100; ++i) {
    const int index = Random::pickIndex(three);
    ASSERT_TRUE(index >= 0 && index < 3) << index;
  }
  Random::seed(42);
  int a = Random::range(0, 1000000);
  // The same seed restarts the same sequence, so the first draw has to repeat.
  Random::seed(42);
  EXPECT_EQ(Random::range(0, 1000000), a);
}

}  // namespace
}  // namespace fw
