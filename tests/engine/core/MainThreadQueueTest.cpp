// Work posted from other threads runs on the main thread in the next frame,
// inside the fault catch, and never reaches a destroyed owner.
#include <atomic>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/MainThreadQueue.h"
#include "tests/support/TestWorld.h"

namespace fw {
namespace {

// Posts tasks to the one shared queue and steps frames to see when, on which thread and whether
// they run. The queue belongs to no world, so each test clears it first to keep leftover tasks out
// of its frames. A task may carry its owner's handle and a label: the handle decides whether it
// still runs, and the log shows owner and label when it throws.
struct Owner : Component {
  int calls = 0;
};

TEST(MainThreadQueueTest, WorkerTasksRunOnTheMainThreadInTheNextFrame) {
  test::TestWorld t;
  MainThreadQueue::instance().clear();
  const std::thread::id mainId = std::this_thread::get_id();
  std::thread::id ranOn;
  int order = 0;
  int ranAt = -1;
  std::thread worker([&] {
    MainThreadQueue::instance().post([&] {
      ranOn = std::this_thread::get_id();
      // order is read when the task runs, not when it is posted, so 1 proves that it ran after the
      // assignment below; -1 means it has not run.
      ranAt = order;
    });
  });
  // After the join the task is surely in the queue, and the worker no longer touches it while the
  // main thread reads the results.
  worker.join();
  EXPECT_EQ(ranAt, -1);  // nothing runs before the frame
  order = 1;
  t.frame();
  EXPECT_EQ(ranAt, 1);
  EXPECT_EQ(ranOn, mainId);
  EXPECT_EQ(MainThreadQueue::instance().pendingCount(), 0u);
}

TEST(MainThreadQueueTest, FaultIsLoggedAndLaterTasksStillRun) {
  test::TestWorld t;
  MainThreadQueue::instance().clear();
  Owner* owner = t.world().createObject("Starter")->addComponent<Owner>();
  int after = 0;
  MainThreadQueue::instance().post(
      owner->handle(), [] { throw std::runtime_error("boom"); }, "init complete");
  MainThreadQueue::instance().post([&] { ++after; });
  t.frame();
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(t.log.contains("init complete: boom"));
  EXPECT_TRUE(t.log.contains("Starter"));
}

TEST(MainThreadQueueTest, TaskOfADestroyedOwnerIsDropped) {
  test::TestWorld t;
  MainThreadQueue::instance().clear();
  GameObject* go = t.world().createObject("Gone");
  Owner* owner = go->addComponent<Owner>();
  const HandleId id = owner->handle();
  // The raw pointer is good to use here because the owner lives until the end of the frame, after
  // the queue has run.
  MainThreadQueue::instance().post(id, [owner] { ++owner->calls; });
  t.world().destroy(go);
  t.frame();  // destroyed at the end of this frame, after the queue ran
  MainThreadQueue::instance().post(id, [] { FAIL() << "ran for a destroyed owner"; });
  t.frame();
  // A dropped task leaves the queue as well; it is not kept for a later frame.
  EXPECT_EQ(MainThreadQueue::instance().pendingCount(), 0u);
}

TEST(MainThreadQueueTest, TaskPostedByATaskWaitsForTheNextFrame) {
  test::TestWorld t;
  MainThreadQueue::instance().clear();
  int inner = 0;
  // The inner task must not join the batch being run, or a task that keeps posting itself would
  // never let the frame end.
  MainThreadQueue::instance().post([&] { MainThreadQueue::instance().post([&] { ++inner; }); });
  t.frame();
  EXPECT_EQ(inner, 0);
  t.frame();
  EXPECT_EQ(inner, 1);
}

}  // namespace
}  // namespace fw
